# shellcheck shell=sh disable=SC2154 # $scratch is the harness's
# Sourced by the package tests, after tests/support/harness.sh.
#
# check_result FILE WHAT: FILE holds what an installed mcpi wrote for one number and one Enter:
# 47 bytes, the 27 prompt bytes, then "PI=  d.ddddddddddd" CR LF. WHAT names that mcpi in a
# failure.
check_result() {
  size=$(wc -c <"$1")
  [ "$size" -eq 47 ] || fail "$2 wrote $size bytes, expected 47"
  prompt=$(head -c 27 "$1" | od -An -tx1 | tr -d ' \n')
  [ "$prompt" = "82a2a5a4a8e2a520aaaeaba8e7a5e1e2a2ae20e2aee7a5aa204e3d" ] ||
    fail "the prompt bytes are $prompt"
  tail -c 20 "$1" | head -c 18 | LC_ALL=C grep -Eq '^PI=  [0-4]\.[0-9]{11}$' ||
    fail "the result line is '$(tail -c 20 "$1")'"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
    fail "the result line does not end in CR LF"
}

# readme_links DOCUMENT: the relative links of DOCUMENT (gzip-compressed where its name ends in
# .gz), Markdown links and HTML src and href alike, one a line, sorted, without their #fragment.
readme_links() {
  case $1 in
    *.gz) gzip -dc "$1" ;;
    *) cat "$1" ;;
  esac | grep -o -e ']([^)]*)' -e 'src="[^"]*"' -e 'href="[^"]*"' |
    sed 's/^](//; s/)$//; s/^src="//; s/^href="//; s/"$//; s/#.*//' |
    grep -v -e '^[a-z][a-z]*:' -e '^$' | LC_ALL=C sort -u
}

# linked_files README: the files that README leads to, through its links and theirs in the
# Markdown documents so reached, relative to README's folder, one a line, sorted; each link of
# them all names an installed file, or the check fails.
linked_files() {
  base=$(dirname "$1")
  reached=
  unread=$1
  while [ -n "$unread" ]; do
    document=${unread%%"
"*}
    case $unread in
      *"
"*) unread=${unread#*"
"} ;;
      *) unread= ;;
    esac
    folder=$(dirname "$document")
    for link in $(readme_links "$document"); do
      file=$folder/$link
      [ -f "$file" ] || fail "$document links to $link, which is not installed"
      relative=${file#"$base"/}
      case "
$reached
" in
        *"
$relative
"*) continue ;;
      esac
      reached="$reached
$relative"
      case $file in
        *.md) unread="$unread${unread:+
}$file" ;;
      esac
    done
  done
  printf '%s\n' "$reached" | grep -v '^$' | LC_ALL=C sort
}

# check_readme_links README: README links to something, and every relative link of it and of
# the documents it leads to names a file installed there.
check_readme_links() {
  [ -n "$(readme_links "$1")" ] || fail "$1 has no relative link"
  linked_files "$1" >/dev/null
}

# check_sorted_entries ZIP: the entries of ZIP stand in sorted order, whatever order the file
# system listed them in, so that two builds give the same archive.
check_sorted_entries() {
  entries=$(cmake -E tar tf "$1") || fail "cannot list $1"
  [ "$entries" = "$(printf '%s\n' "$entries" | LC_ALL=C sort)" ] ||
    fail "the entries of $(basename "$1") are not sorted:
$entries"
}

# unpack_zip_package CPACK CONFIG NAME: makes the ZIP package of the CPack CONFIG in
# $scratch/out, checks that it is NAME.zip and that its entries stand in sorted order, unpacks
# it into $scratch/unpacked, and sets root to the folder NAME that it must hold.
unpack_zip_package() {
  logged "cpack -G ZIP" "$1" -G ZIP --config "$2" -B "$scratch/out"
  zip=$scratch/out/$3.zip
  [ -f "$zip" ] || fail "no $3.zip in: $(ls "$scratch/out")"
  check_sorted_entries "$zip"
  mkdir "$scratch/unpacked"
  (cd "$scratch/unpacked" && cmake -E tar xf "$zip") || fail "the package does not unpack"
  root=$scratch/unpacked/$3
  [ -d "$root" ] || fail "the package holds no folder $3"
}
