#!/bin/sh
# scripts/require-debian-packages against stand-ins for dpkg-query, apt-get, sudo and id that
# log their calls: what is installed is left alone, only what is missing is installed, as root
# or through sudo, and a package that cannot be installed is named on one line.
#
#   require_packages_test.sh SCRIPT
set -eu

script=$1
. "$(dirname "$0")/../support/harness.sh"
scratch_folder require
fake=$scratch/bin
mkdir "$fake"
failures=0

# A failed check is counted and the next one runs; the script fails at the end when any did.
check_failed() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# dpkg-query reports the packages listed in $scratch/installed; apt-get logs its arguments and
# fails when $scratch/apt-fails exists; sudo logs itself and runs the rest; id -u prints
# $scratch/uid; lslocks shows apt-get holding dpkg's lock as many times as $scratch/held says,
# and logs each time it does.
cat >"$fake/dpkg-query" <<FAKE
#!/bin/sh
for last; do :; done
grep -qx "\$last" "$scratch/installed" && printf 'install ok installed' && exit 0
exit 1
FAKE
cat >"$fake/apt-get" <<FAKE
#!/bin/sh
echo "apt-get \$*" >>"$scratch/log"
[ ! -e "$scratch/apt-fails" ]
FAKE
cat >"$fake/sudo" <<FAKE
#!/bin/sh
echo "sudo \$1" >>"$scratch/log"
[ "\$1" = -n ] && shift
exec "\$@"
FAKE
cat >"$fake/id" <<FAKE
#!/bin/sh
cat "$scratch/uid"
FAKE
cat >"$fake/lslocks" <<FAKE
#!/bin/sh
held=\$(cat "$scratch/held")
[ "\$held" -gt 0 ] || exit 0
echo \$((held - 1)) >"$scratch/held"
echo "lock held" >>"$scratch/log"
echo "apt-get 4242 /var/lib/dpkg/lock-frontend"
FAKE
chmod +x "$fake"/*

# run NAME UID INSTALLED EXPECTED_STATUS EXPECTED_LOG [PACKAGE...]; $held: how often lslocks
# shows a lock held (default never); $system_path: where the rest of the commands are found
# (default PATH)
run() {
  name=$1 uid=$2 installed=$3 expected_status=$4 expected_log=$5
  shift 5
  # shellcheck disable=SC2086 # $installed is a list of names, one a word
  printf '%s\n' $installed >"$scratch/installed"
  echo "$uid" >"$scratch/uid"
  echo "${held:-0}" >"$scratch/held"
  : >"$scratch/log"
  status=0
  PATH="$fake:${system_path:-$PATH}" sh "$script" "$@" </dev/null 2>"$scratch/stderr" ||
    status=$?
  [ "$status" -eq "$expected_status" ] ||
    check_failed "$name: status $status, expected $expected_status"
  log=$(cat "$scratch/log")
  [ "$log" = "$expected_log" ] || check_failed "$name: calls were
$log
expected
$expected_log"
  if [ "$expected_status" -ne 0 ]; then
    lines=$(wc -l <"$scratch/stderr")
    if ! grep -q "missing Debian package(s): $missing_named" "$scratch/stderr" ||
      [ "$lines" -gt 2 ]; then
      check_failed "$name: standard error was: $(cat "$scratch/stderr")"
    fi
  fi
}

apt="apt-get -o DPkg::Lock::Timeout=300"
update="$apt update -qq"
install="$apt install -y -qq --no-install-recommends"
run all_there 0 "cmake g++" 0 "" cmake g++
run only_the_missing_as_root 0 "cmake" 0 "$update
$install g++ libgtest-dev" cmake g++ libgtest-dev
run through_sudo_without_waiting 1000 "" 0 "sudo -n
$update
sudo -n
$install cmake" cmake

# Another package manager holds dpkg's lock at first: the script waits until it is free, names
# the holder, then installs.
held=2
run waits_for_the_lock 0 "" 0 "lock held
lock held
$update
$install cmake" cmake
held=0
grep -qx "waiting up to 300s for another package manager: apt-get (process 4242) holds /var/lib/dpkg/lock-frontend" \
  "$scratch/stderr" ||
  check_failed "waits_for_the_lock: standard error was: $(cat "$scratch/stderr")"
missing_named="lintian"
touch "$scratch/apt-fails"
run install_refused 0 "cmake" 1 "$update" cmake lintian
rm "$scratch/apt-fails"

# The commands the script and the stand-ins need, and nothing else: neither sudo (which the
# machine may have) nor dpkg.
mkdir "$scratch/nodpkg"
for tool in sh cat grep; do ln -s "$(command -v $tool)" "$scratch/nodpkg/$tool"; done
rm "$fake/sudo"
system_path=$scratch/nodpkg run no_root_no_sudo 1000 "" 1 "" lintian

# Without dpkg nothing is checked: the build that follows names what is missing.
status=0
PATH="$scratch/nodpkg" "$scratch/nodpkg/sh" "$script" lintian || status=$?
[ "$status" -eq 0 ] || check_failed "without dpkg: status $status"

[ "$failures" -eq 0 ] || exit 1
echo "passed"
