#!/bin/sh
# translations_test.sh SOURCE_DIR CMAKE XGETTEXT MSGMERGE MSGFMT MSGATTRIB VERSION
#
# The catalogues are whole: po/mcpi.pot is the template of the sources as they stand (as the
# target mcpi_pot makes it), and every po/<lang>.po, merged with that template, compiles with
# msgfmt --check and has no message untranslated or fuzzy. Prints each message that is not,
# and what to do.
set -eu
source_dir=$1 cmake=$2 xgettext=$3 msgmerge=$4 msgfmt=$5 msgattrib=$6 version=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/po/*.po "$source_dir"/po/mcpi.pot "$work"/
"$cmake" -DSOURCE_DIR="$source_dir" -DPO_DIR="$work" -DXGETTEXT="$xgettext" \
  -DMSGMERGE="$msgmerge" -DVERSION="$version" -P "$source_dir"/tools/update_pot.cmake
failed=0
without_date() { grep -v '^"POT-Creation-Date: ' "$1"; }
without_date "$work"/mcpi.pot >"$work"/template
if ! without_date "$source_dir"/po/mcpi.pot | cmp -s - "$work"/template; then
  echo "po/mcpi.pot is not the template of the sources: build the target mcpi_pot, commit po/" >&2
  failed=1
fi
for translation in "$work"/*.po; do
  language=$(basename "$translation" .po)
  if ! "$msgfmt" --check --output-file=/dev/null "$translation"; then
    echo "po/$language.po: msgfmt --check fails" >&2
    failed=1
  fi
  for kind in untranslated only-fuzzy; do
    "$msgattrib" --$kind --no-obsolete "$translation" >"$work/$kind"
    if [ -s "$work/$kind" ]; then
      echo "po/$language.po: messages $kind (translate them; drop the fuzzy mark):" >&2
      cat "$work/$kind" >&2
      failed=1
    fi
  done
done
exit "$failed"
