#!/usr/bin/env bash
# The Debian package of vlip, made by CPack from a native build: its name, exactly the files
# it holds, that the vlip inside it runs, that its manual page renders without a warning, that
# it states the project's licence, that lintian finds no error in it, and that `cmake --install`
# puts the same files under a prefix.
# A hardened build (not one for the sanitizers) must also pass hardening-check, give lintian no
# hardening remark, and give, with SOURCE_DATE_EPOCH set, the same package byte for byte as a
# second build of the same tree in another folder.
# Usage: tests/cli/package_checks.sh NATIVE-BUILD-FOLDER VERSION [hardened]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=checks.sh
source "$here/checks.sh"
build=$(realpath "${1:?the native build folder}")
version=${2:?the project version}
hardened=${3:-}
# Any fixed moment: the changelog's.
export SOURCE_DATE_EPOCH=1797810300
work=$(mktemp -d /tmp/vlip-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

expected="usr/bin/vlip
usr/share/bash-completion/completions/vlip
usr/share/doc/vlip/changelog.gz
usr/share/doc/vlip/copyright
usr/share/man/man1/vlip.1.gz"

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1; then
  cat cpack.log
  echo "setup: cpack failed"
  exit 1
fi
deb=$work/out/vlip_${version}_amd64.deb

package_name() { [ -f "$deb" ]; }

# Files only (folders end in "/"), without the leading "./".
package_files() {
  [ "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort)" = "$expected" ]
}

packaged_vlip_runs() {
  dpkg-deb -x "$deb" x && [ "$(x/usr/bin/vlip --version)" = "vlip $version" ] &&
    x/usr/bin/vlip --help | grep '^usage: vlip split' >/dev/null
}

manual_renders() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z x/usr/share/man/man1/vlip.1.gz 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  zcat x/usr/share/man/man1/vlip.1.gz | grep -q '^\.SH "EXIT STATUS"'
}

# mandoc's checker, down to its style remarks (lines longer than 80 bytes and the like).
manual_passes_mandoc_lint() {
  zcat x/usr/share/man/man1/vlip.1.gz >vlip.1 && mandoc -T lint -W style vlip.1
}

manual_refers_to_its_peers() {
  [ "$(zcat x/usr/share/man/man1/vlip.1.gz | sed -n '/^\.SH "SEE ALSO"/,$p' | grep -c '^\.BR')" -eq 3 ] &&
    MANWIDTH=80 man -l x/usr/share/man/man1/vlip.1.gz 2>/dev/null |
    grep -q 'sha256sum(1), split(1), par2(1)'
}

depends_on_libc() { dpkg-deb -f "$deb" Depends | grep -q 'libc6'; }

lintian_finds_no_error() {
  lintian -I "$deb" >lintian.log 2>&1
  ! grep '^E:' lintian.log
}

# Debian's hardening features, as Debian's own tool finds them in the packaged binary. Not
# control-flow protection: Debian 12's C start-up files carry no mark of it, so no program linked
# here has it (its own /usr/bin/ls neither), and its build flags do not ask for it.
hardening_check_passes() {
  hardening-check --quiet --nocfprotection x/usr/bin/vlip
}

lintian_makes_no_hardening_remark() {
  ! grep -E '^[EWI]: vlip: hardening-' lintian.log
}

# A second build of the same tree, in another folder, with the same settings, packaged with the
# same SOURCE_DATE_EPOCH.
package_is_reproducible() {
  local setting settings=()
  for setting in CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER VLIP_WERROR; do
    settings+=("-D$(grep "^$setting:" "$build/CMakeCache.txt" | head -1)")
  done
  cmake -S "$here/../.." -B "$work/again" -G Ninja "${settings[@]}" >again.log 2>&1 &&
    cmake --build "$work/again" -j4 --target vlip vlip_manual >>again.log 2>&1 &&
    cpack --config "$work/again/CPackConfig.cmake" -B "$work/again-out" >>again.log 2>&1 ||
    { tail -20 again.log; return 1; }
  cmp "$deb" "$work/again-out/vlip_${version}_amd64.deb"
}

# The package states the project's licence: the copyright file's Expat paragraph is the text of
# LICENSE (DEP-5 indents it by one blank and writes an empty line as "."), and the ReadMe of the
# Windows zip holds it as well.
copyright_states_the_licence() {
  local root=$here/../..
  sed -n '/^Permission/,$p' "$root/LICENSE" >licence.txt
  # The stand-alone paragraph: "License: Expat" after an empty line, and its text.
  awk 'last == "" && $0 == "License: Expat" { on = 1 } on && $0 != "License: Expat" { print }
       { last = $0 }' x/usr/share/doc/vlip/copyright | sed 's/^ //; s/^\.$//' >stated.txt
  grep -q '^Files: \*$' x/usr/share/doc/vlip/copyright &&
    grep -A2 '^Files: \*$' x/usr/share/doc/vlip/copyright | grep -q '^License: Expat$' &&
    diff licence.txt stated.txt &&
    while IFS= read -r line; do
      [ -z "$line" ] || grep -qF -- "$line" "$root/resources/ReadMe.htm" || { echo "  ReadMe.htm lacks: $line"; return 1; }
    done <"$root/LICENSE"
}

install_puts_the_same_files() {
  cmake --install "$build" --prefix "$work/prefix" >/dev/null &&
    [ "$(cd prefix && find . -type f | sed 's|^\./|usr/|' | sort)" = "$expected" ]
}

check "package vlip_${version}_amd64.deb" package_name
check "package holds exactly its files" package_files
check "vlip from the package runs" packaged_vlip_runs
check "manual page renders without warnings" manual_renders
if command -v mandoc >/dev/null; then
  check "mandoc -T lint finds nothing in the manual page" manual_passes_mandoc_lint
else
  check "mandoc is installed (scripts/setup)" false
fi
check "manual page names sha256sum, split and par2 under SEE ALSO" manual_refers_to_its_peers
check "package depends on libc" depends_on_libc
check "the copyright file and ReadMe.htm state the licence of LICENSE" copyright_states_the_licence
if command -v lintian >/dev/null; then
  check "lintian finds no error" lintian_finds_no_error
else
  check "lintian is installed (scripts/setup)" false
fi
if [ "$hardened" = hardened ]; then
  if command -v hardening-check >/dev/null; then
    check "hardening-check passes on the packaged vlip" hardening_check_passes
  else
    check "hardening-check is installed (scripts/setup)" false
  fi
  check "lintian makes no hardening remark" lintian_makes_no_hardening_remark
  check "a second build of the tree gives the same package" package_is_reproducible
else
  echo "skip hardening and reproducibility: not a hardened build (sanitizers)"
fi
check "cmake --install puts the same files" install_puts_the_same_files
checks_done
