#!/bin/sh
# Checks the Windows ZIP package: builds it, checks its name and contents (the Windows README's
# form among them), unpacks it into a scratch folder and runs the programs found there under the
# emulator, mcpi with piped input. The built MCPI_EXE carries no link time, so that two builds of
# one commit give the same program (the packaged one carries the time that stripping it gives).
#
#   zip_package_test.sh CPACK CPACK_CONFIG VERSION OBJDUMP MCPI_EXE EMULATOR...
#
# Exit status 0: passed; anything else: failed.
set -eu

. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/result_check.sh"

[ $# -ge 6 ] || fail "usage: $0 CPACK CPACK_CONFIG VERSION OBJDUMP MCPI_EXE EMULATOR..."
cpack=$1
config=$2
version=$3
objdump=$4
built=$5
shift 5

# The four bytes of the time in the header of the program the linker made: zero.
byte() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
header=$(($(byte "$built" 60) + 256 * $(byte "$built" 61) + 65536 * $(byte "$built" 62)))
stamp=$(od -An -tx1 -j $((header + 8)) -N 4 "$built" | tr -d ' \n')
[ "$stamp" = 00000000 ] || fail "the built mcpi.exe carries a link time ($stamp)"

scratch_folder zip
unpack_zip_package "$cpack" "$config" "mcpi-$version-win64"
for file in mcpi.exe mcpi-vectors.exe README.txt README.ru.txt README.md README.ru.md LICENSE; do
  [ -f "$root/$file" ] || fail "the package lacks $file"
done
extra=
for entry in "$root"/*; do
  case ${entry##*/} in
    mcpi.exe | mcpi-vectors.exe | README.txt | README.ru.txt | README.md | README.ru.md | LICENSE | \
      docs) ;;
    *) extra="$extra ${entry##*/}" ;;
  esac
done
[ -z "$extra" ] || fail "the package holds more: $extra"
check_readme_links "$root/README.md"

# The Windows READMEs, in English and in Russian: UTF-8 with a byte order mark, every line
# ending in CR LF, the version filled in, and how to run mcpi.exe from cmd and from PowerShell.
for name in README.txt README.ru.txt; do
  readme=$root/$name
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' \n')" = efbbbf ] ||
    fail "$name does not start with a byte order mark"
  iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 || fail "$name is not UTF-8"
  [ "$(tail -c 2 "$readme" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
    fail "$name does not end with CR LF"
  lines=$(tr -d '\r' <"$readme" | wc -l)
  [ "$lines" -eq "$(grep -c "$(printf '\r')\$" "$readme")" ] ||
    fail "$name has a line end that is not CR LF"
  [ "$(tr -cd '\r' <"$readme" | wc -c)" -eq "$lines" ] || fail "$name has a CR that ends no line"
  for text in " $version." 'mcpi.exe --help' '.\mcpi.exe' 'chcp' '--format=json'; do
    grep -qF -e "$text" "$readme" || fail "$name lacks '$text'"
  done
done

# Only DLLs that every Windows has: no C++ run-time, no thread library beside the program.
for program in mcpi.exe mcpi-vectors.exe; do
  dlls=$("$objdump" -p "$root/$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
  for dll in $dlls; do
    case $dll in
      kernel32.dll | msvcrt.dll | api-ms-win-*.dll) ;;
      *) fail "$program needs $dll" ;;
    esac
  done
done

status=0
printf '100\r\n\r\n' | "$@" "$root/mcpi.exe" >"$scratch/result" || status=$?
[ "$status" -eq 0 ] || fail "the packaged mcpi ended with status $status"
check_result "$scratch/result" "the packaged mcpi"

# On a Russian Windows (the emulator takes the interface language from the locale) the help is
# in Russian, in the OEM code page 866 on a pipe.
answer=$(LC_ALL=ru_RU.UTF-8 "$@" "$root/mcpi.exe" --help | head -n 1 | iconv -f CP866 -t UTF-8)
case $answer in
  "Запуск: mcpi "*) ;;
  *) fail "the packaged mcpi's help on a Russian Windows begins '$answer'" ;;
esac

answer=$("$@" "$root/mcpi-vectors.exe" --version | od -An -c | tr -s ' ' | tr -d '\n')
expected=$(printf 'mcpi-vectors %s\n' "$version" | od -An -c | tr -s ' ' | tr -d '\n')
[ "$answer" = "$expected" ] || fail "mcpi-vectors --version says '$answer'"
echo "passed"
