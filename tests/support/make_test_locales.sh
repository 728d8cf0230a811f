#!/bin/sh
# make_test_locales.sh DIR
#
# Compiles the locales that the terminal tests run under into DIR, for LOCPATH, with localedef
# from the C library's locale sources (Debian's locales package), and checks that the C library
# takes each one with its character set. A locale already there is kept. A locale that cannot
# be made fails, and with it every test that needs it.
set -eu
dir=$1
mkdir -p "$dir"

make_locale() { # SOURCE CHARMAP NAME
  if [ ! -f "$dir/$3/LC_CTYPE" ]; then
    localedef -i "$1" -f "$2" "$dir/$3" ||
      { echo "make_test_locales: localedef could not make $3" >&2; exit 1; }
  fi
  charmap=$(LOCPATH=$dir LC_ALL=$3 locale charmap 2>/dev/null)
  [ "$charmap" = "$2" ] ||
    { echo "make_test_locales: $3 has the character set '$charmap', not $2" >&2; exit 1; }
}

make_locale C UTF-8 C.UTF-8
make_locale ru_RU UTF-8 ru_RU.UTF-8
make_locale ru_RU KOI8-R ru_RU.KOI8-R
make_locale ru_RU CP1251 ru_RU.CP1251
make_locale ru_RU ISO-8859-5 ru_RU.ISO-8859-5
make_locale en_US UTF-8 en_US.UTF-8
make_locale en_US ISO-8859-1 en_US.ISO-8859-1
