#!/bin/sh
# Checks of the installed form of mcpi.
#
#   package_test.sh man GROFF PAGE...
#       Every page renders on the ASCII and UTF-8 devices with all warnings on and nothing on
#       standard error, as man --warnings shows it too; no source line is over 80 bytes, and
#       mandoc -Tlint (when installed) finds nothing above a style note.
#   package_test.sh deb CPACK CPACK_CONFIG VERSION PACKAGE_VERSION MAINTAINER HARDENING
#       Builds the Debian package under umask 002, checks its metadata, contents and modes
#       and, when HARDENING is "hardened", the hardening of its programs, runs lintian on it
#       when lintian is installed (for HARDENING "plain" without its hardening tags), unpacks
#       it into a scratch root and runs the programs found there.
#   package_test.sh install CMAKE BUILD_DIR
#       Installs the build into a scratch prefix, as a user would outside Debian: exactly the
#       programs, the manual pages, the shell completions (zsh's in site-functions, on the
#       fpath of a zsh of that prefix), the README, the documents it leads to, each of whose
#       links resolves, and the licence arrive there.
#
# Exit status 0: passed; 77: a tool the check needs is missing; anything else: failed.
set -eu

. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/result_check.sh"

check_man_pages() {
  groff=$1
  shift
  command -v "$groff" >/dev/null 2>&1 || { echo "groff not found" >&2; exit 77; }
  for page in "$@"; do
    # A translated page (translated:PATH) is po4a's output in UTF-8: read as UTF-8, shown on a
    # device that has its letters, and with its lines as po4a wraps them.
    translated=false
    case $page in translated:*) translated=true page=${page#translated:} ;; esac
    [ -f "$page" ] || fail "$page does not exist"
    devices="ascii utf8"
    input=""
    if $translated; then devices=utf8 input="-K utf8"; fi
    for device in $devices; do
      # shellcheck disable=SC2086 # no option or one
      warnings=$("$groff" $input -ww -z -man -T"$device" "$page" 2>&1 >/dev/null) ||
        fail "groff -T$device failed on $page: $warnings"
      [ -z "$warnings" ] || fail "groff -T$device warns on $page:
$warnings"
    done
    if ! $translated; then
      long=$(awk 'length($0) > 80 { print FNR }' "$page" | tr '\n' ' ')
      [ -z "$long" ] || fail "$page has source lines over 80 bytes: $long"
    fi
    if command -v man >/dev/null 2>&1; then
      warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
        fail "man failed on $page: $warnings"
      [ -z "$warnings" ] || fail "man --warnings warns on $page:
$warnings"
    fi
    if command -v mandoc >/dev/null 2>&1; then
      # Style notes are allowed; a warning or worse fails the page.
      warnings=$(mandoc -Tlint -W warning "$page" 2>&1) ||
        fail "mandoc -Tlint reports on $page:
$warnings"
    else
      echo "note: mandoc is not installed; $page was not linted"
    fi
  done
}

# check_hardening PROGRAM: relocations read-only after start-up (a GNU_RELRO segment and
# BIND_NOW), a stack protector, and no .comment section.
check_hardening() {
  command -v readelf >/dev/null 2>&1 || { echo "note: no readelf; $1 not checked"; return; }
  readelf -lW "$1" | grep -q 'GNU_RELRO' || fail "$1 has no read-only relocations (relro)"
  readelf -dW "$1" | grep -Eq 'FLAGS.*\bNOW\b' || fail "$1 is not linked with -z now"
  readelf -sW --dyn-syms "$1" | grep -q '__stack_chk_fail' || fail "$1 has no stack protector"
  ! readelf -SW "$1" | grep -q '\.comment' || fail "$1 has a .comment section"
}

# The value of FIELD in the control file of package DEB.
field() {
  dpkg-deb --field "$1" "$2"
}

expect_field() {
  value=$(field "$deb" "$1")
  [ "$value" = "$2" ] || fail "field $1 is '$value', expected '$2'"
}

check_debian_package() {
  cpack=$1
  config=$2
  version=$3
  package_version=$4
  maintainer=$5
  hardening=$6
  command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not found" >&2; exit 77; }

  scratch_folder package

  # Under a umask that leaves folders group-writable, as many builders' is: the package's modes
  # come from its rules, not from the builder.
  (umask 002 && logged "cpack -G DEB" "$cpack" -G DEB --config "$config" -B "$scratch/out")
  set -- "$scratch"/out/*.deb
  { [ $# -eq 1 ] && [ -f "$1" ]; } || fail "expected one .deb, found: $*"
  deb=$1

  dpkg-deb --info "$deb"
  architecture=$(dpkg --print-architecture)
  [ "$(basename "$deb")" = "mcpi_${package_version}_${architecture}.deb" ] ||
    fail "package file is named $(basename "$deb")"
  expect_field Package mcpi
  expect_field Version "$package_version"
  expect_field Architecture "$architecture"
  expect_field Maintainer "$maintainer"
  case $maintainer in
    *@localhost*|*@*.localdomain*) fail "the maintainer's address is not a real one: $maintainer" ;;
  esac
  expect_field Section utils
  [ -z "$(field "$deb" Homepage)" ] || fail "the package names a homepage"
  description=$(field "$deb" Description)
  case $description in
    "Monte-Carlo estimate of pi"*) ;;
    *) fail "unexpected description: $description" ;;
  esac
  depends=$(field "$deb" Depends)
  for needed in libc6 libstdc++6 libgcc-s1; do
    printf '%s\n' "$depends" | grep -q "\\b$needed\\b" || fail "Depends ($depends) lacks $needed"
  done

  members=$(ar tv "$deb" | awk '$1 != "rw-r--r--" || $2 != "0/0" { print $1, $2, $NF }')
  [ -z "$members" ] || fail "the package's members are not 644 and owned by 0:
$members"
  dpkg-deb --contents "$deb" >"$scratch/contents"
  modes=$(awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ { print $1, $6 }' "$scratch/contents")
  [ -z "$modes" ] || fail "the package holds entries of other modes than 755 and 644:
$modes"
  for file in usr/bin/mcpi usr/bin/mcpi-vectors usr/share/man/man1/mcpi.1.gz \
              usr/share/man/man1/mcpi-vectors.1.gz usr/share/doc/mcpi/README.md.gz \
              usr/share/doc/mcpi/copyright usr/share/doc/mcpi/changelog.Debian.gz \
              usr/share/lintian/overrides/mcpi usr/share/bash-completion/completions/mcpi \
              usr/share/zsh/vendor-completions/_mcpi \
              usr/share/fish/vendor_completions.d/mcpi.fish \
              usr/share/locale/ru/LC_MESSAGES/mcpi.mo usr/share/man/ru/man1/mcpi.1.gz; do
    grep -q " \\./$file\$" "$scratch/contents" || fail "the package lacks /$file"
  done
  # Debian compresses documents over 4 KB: the README only as README.md.gz.
  ! grep -q " \\./usr/share/doc/mcpi/README.md\$" "$scratch/contents" ||
    fail "the package holds the README uncompressed"

  root=$scratch/root
  dpkg -x "$deb" "$root"

  # Compressed files carry no name and no time stamp (gzip -n), so every build gives the same
  # package: the header's flags byte has no FNAME bit and its four time bytes are 0.
  for file in usr/share/man/man1/mcpi.1.gz usr/share/man/man1/mcpi-vectors.1.gz \
              usr/share/doc/mcpi/changelog.Debian.gz usr/share/doc/mcpi/README.md.gz \
              usr/share/man/ru/man1/mcpi.1.gz; do
    header=$(head -c 8 "$root/$file" | od -An -tx1 | tr -d ' \n')
    [ "$header" = 1f8b080000000000 ] || fail "/$file has the gzip header $header"
  done
  gzip -dc "$root/usr/share/doc/mcpi/changelog.Debian.gz" | head -n 1 |
    grep -q "^mcpi ($package_version) " || fail "the changelog's first entry is not $package_version"
  check_readme_links "$root/usr/share/doc/mcpi/README.md.gz"
  head -n 1 "$root/usr/share/doc/mcpi/copyright" |
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
  grep -q '^ Permission is hereby granted' "$root/usr/share/doc/mcpi/copyright" ||
    fail "the copyright file lacks the licence text"

  suppressed=
  case $hardening in
    hardened)
      for program in mcpi mcpi-vectors; do
        check_hardening "$root/usr/bin/$program"
      done
      # lintian sees fortification only in a checked call the compiler left. mcpi makes few C
      # library calls, and a compiler that proves all of them safe leaves none to see.
      if command -v readelf >/dev/null 2>&1 &&
        ! readelf -sW --dyn-syms "$root/usr/bin/mcpi" | grep -Eq '__[a-z0-9_]+_chk@'; then
        echo "note: mcpi has no checked call, so lintian cannot see its fortification"
        suppressed="--suppress-tags hardening-no-fortify-functions"
      fi ;;
    plain)
      echo "note: built without the hardening flags; they were not checked"
      suppressed="--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions" ;;
    *) fail "HARDENING is '$hardening', expected hardened or plain" ;;
  esac

  if command -v lintian >/dev/null 2>&1; then
    # Every tag, down to the informational and pedantic ones, fails the package unless
    # cmake/debian/lintian-overrides explains it (lintian reports an override that no longer
    # matches as a tag of its own).
    status=0
    # shellcheck disable=SC2086 # $suppressed is empty or two words
    lintian -I --pedantic --fail-on error,warning,info,pedantic $suppressed "$deb" \
      >"$scratch/lintian.log" 2>"$scratch/lintian.err" || status=$?
    tags=$(grep -E '^[EWIPX]: ' "$scratch/lintian.log" || true)
    if [ "$status" -ne 0 ] || [ -n "$tags" ]; then
      cat "$scratch/lintian.log" "$scratch/lintian.err" >&2
      fail "lintian reports tags"
    fi
    echo "lintian -I --pedantic: no tags"
  else
    echo "note: lintian is not installed; the package was not checked by it"
  fi

  status=0
  printf '100\r\n' | "$root/usr/bin/mcpi" >"$scratch/result" || status=$?
  [ "$status" -eq 0 ] || fail "installed mcpi ended with status $status"
  check_result "$scratch/result" "installed mcpi"

  answer=$("$root/usr/bin/mcpi-vectors" --version)
  [ "$answer" = "mcpi-vectors $version" ] || fail "mcpi-vectors --version says '$answer'"
  answer=$("$root/usr/bin/mcpi" --version | head -n 1)
  [ "$answer" = "mcpi $version" ] || fail "mcpi --version begins '$answer'"
  check_russian "$root/usr/bin/mcpi" "packaged mcpi"
}

# The program at $1 finds the catalogue installed beside it and answers in Russian.
check_russian() {
  answer=$(LC_ALL=C.UTF-8 LANGUAGE=ru "$1" --help | head -n 1)
  case $answer in
    "Запуск: mcpi "*) ;;
    *) fail "$2 --help in Russian begins '$answer'" ;;
  esac
}

# Installs the build with cmake --install into a scratch prefix and compares the files there
# with the list of a plain installation.
check_install() {
  cmake=$1
  build=$2
  scratch_folder install
  logged "cmake --install" "$cmake" --install "$build" --prefix "$scratch/prefix"
  check_readme_links "$scratch/prefix/share/doc/mcpi/README.md"
  # Beside the programs, the manual pages and the licence: the README and exactly the documents
  # it leads to.
  installed=$(cd "$scratch/prefix" && find . -type f | LC_ALL=C sort)
  expected=$({ printf '%s\n' ./bin/mcpi ./bin/mcpi-vectors ./share/doc/mcpi/README.md \
                 ./share/doc/mcpi/copyright ./share/man/man1/mcpi-vectors.1.gz \
                 ./share/man/man1/mcpi.1.gz ./share/bash-completion/completions/mcpi \
                 ./share/zsh/site-functions/_mcpi \
                 ./share/fish/vendor_completions.d/mcpi.fish \
                 ./share/locale/ru/LC_MESSAGES/mcpi.mo ./share/man/ru/man1/mcpi.1.gz
               linked_files "$scratch/prefix/share/doc/mcpi/README.md" |
                 sed 's|^|./share/doc/mcpi/|'; } | LC_ALL=C sort)
  [ "$installed" = "$expected" ] || fail "cmake --install installed:
$installed
expected:
$expected"
  status=0
  printf '100\r\n' | "$scratch/prefix/bin/mcpi" >"$scratch/result" || status=$?
  [ "$status" -eq 0 ] || fail "installed mcpi ended with status $status"
  check_result "$scratch/result" "installed mcpi"
  check_russian "$scratch/prefix/bin/mcpi" "installed mcpi"
}

mode=${1:-}
[ $# -gt 0 ] && shift
case $mode in
  man) check_man_pages "$@" ;;
  deb) [ $# -eq 6 ] ||
         fail "usage: $0 deb CPACK CPACK_CONFIG VERSION PACKAGE_VERSION MAINTAINER HARDENING"
       check_debian_package "$@" ;;
  install) [ $# -eq 2 ] || fail "usage: $0 install CMAKE BUILD_DIR"
           check_install "$@" ;;
  *) fail "usage: $0 man GROFF PAGE... |" \
          "deb CPACK CPACK_CONFIG VERSION PACKAGE_VERSION MAINTAINER HARDENING |" \
          "install CMAKE BUILD_DIR" ;;
esac
echo "passed"
