#!/usr/bin/env bash
# Builds the Debian package the documented way (scripts/package, a release build of
# its own), checks its control fields, files, modes and time stamps, builds it a
# second time from a copy of the sources in another directory under umask 077 and
# compares the two byte for byte, checks the hardening of both programs (readelf)
# and what lintian says where it is installed, installs it into a scratch root
# with dpkg-deb -x, dpkg -i and -r in a scratch root with its own database and cmake
# --install into a scratch prefix, then runs the installed program: --version, both
# manual pages, a whole first job in tmux with an empty first visit of the
# configuration screen, and a usage error.
set -euo pipefail
source_dir="$1"
version="$2"
export LC_ALL=C.UTF-8
# dpkg looks for ldconfig and start-stop-daemon, which live in the sbin directories.
export PATH="$PATH:/usr/sbin:/sbin"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/talvo-package-XXXXXX")"
socket="talvo-package-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# ---- the package ----------------------------------------------------------------
# The time every entry of the package carries: the last commit's, or where the
# sources are no git checkout (a copy, say) that of the newest entry of NEWS.
unset SOURCE_DATE_EPOCH
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
  epoch="$(git -C "$source_dir" log -1 --format=%ct)"
else
  epoch="$(dpkg-parsechangelog -l "$source_dir/NEWS" -STimestamp)"
fi
build="$scratch/build"
# Who answers for the package is given by whoever builds it; without it there is no
# package (and no address made up for one).
unset TALVO_MAINTAINER DEBEMAIL DEBFULLNAME
status=0
refusal="$("$source_dir/scripts/package" "$scratch/no-maintainer" 2>&1)" || status=$?
[ "$status" = 1 ] && [[ "$refusal" == *'TALVO_MAINTAINER="Name <address>"'* ]] ||
  fail "scripts/package without a maintainer ended with $status: $refusal"
[ ! -e "$scratch/no-maintainer" ] || fail "scripts/package without a maintainer built something"
maintainer="TALVO package test <package-test@talvo.invalid>"
deb="$(umask 022 && TALVO_MAINTAINER="$maintainer" TALVO_JOBS=4 "$source_dir/scripts/package" "$build")"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "talvo_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = talvo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer)"
depends="$(field Depends)"
for needed in libc6 libtinfo6 zlib1g; do
  [[ ", $depends," == *", $needed "* ]] || fail "Depends lacks $needed: $depends"
done
# PKZIP.EXE reads and writes archives itself; libzip serves the tests alone.
[[ "$depends" != *"libzip"* ]] || fail "libzip in Depends: $depends"
# Both programs take the shared C++ runtime, as Debian links C++ programs, so that an
# update of libstdc++ reaches them.
[[ "$depends" == *"libstdc++6"* ]] || fail "Depends lacks libstdc++6: $depends"
[[ "$depends" != *"libasan"* && "$depends" != *"libubsan"* ]] || fail "sanitizer runtime in Depends: $depends"
for program in bin/talvo libexec/talvo/PKZIP.EXE; do
  needed="$(objdump -p "$build/$program" | awk '$1 == "NEEDED" {print $2}')"
  grep -qx 'libstdc++\.so\.6' <<<"$needed" || fail "$program does not link libstdc++.so.6: $(echo $needed)"
done

expected_files="./usr/bin/talvo
./usr/libexec/talvo/PKZIP.EXE
./usr/share/doc/talvo/README.md.gz
./usr/share/doc/talvo/changelog.gz
./usr/share/doc/talvo/copyright
./usr/share/lintian/overrides/talvo
./usr/share/man/man1/PKZIP.EXE.1.gz
./usr/share/man/man1/talvo.1.gz"
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$files" = "$expected_files" ] || fail "package files:
$files"

# The same sources in a directory of another name, built under umask 077 with the
# same time: the same bytes, and so the same modes and owners as checked below.
other_source="$scratch/another-clone-of-the-sources"
mkdir "$other_source"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$other_source" -xf -
other_deb="$(umask 077 && SOURCE_DATE_EPOCH="$epoch" TALVO_MAINTAINER="$maintainer" TALVO_JOBS=4 \
  "$other_source/scripts/package" "$scratch/other-build")"
# Every directory 0755, the two programs 0755, every other file 0644, all root's.
modes="$(dpkg-deb -c "$other_deb" | awk '{print $1, $2, $6}')"
unexpected="$(echo "$modes" | grep -vE '^(drwxr-xr-x root/root \./.*/|-rwxr-xr-x root/root \./usr/(bin/talvo|libexec/talvo/PKZIP\.EXE)|-rw-r--r-- root/root \./usr/share/.*[^/])$' || true)"
[ -z "$unexpected" ] || fail "entries of the package built under umask 077 with other modes or owners:
$unexpected"
cmp "$deb" "$other_deb" >&2 || fail "two builds of the same sources differ"
# The entries of data.tar and control.tar: all at the source's time.
stamps="$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time --numeric-owner -f - | awk '{print $4, $5}' | sort -u)"
[ "$stamps" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] || fail "time stamps of the files: $stamps, not $epoch"
stamps="$(dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - | awk '{print $4, $5}' | sort -u)"
[ "$stamps" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] || fail "time stamps of the control files: $stamps"

# ---- hardening ------------------------------------------------------------------
hardening_of() {
  local program="$1" name
  name="$(basename "$program")"
  readelf -h "$program" | grep -q 'Type:.*DYN' || fail "$name is not position-independent"
  readelf -d "$program" | grep -qE '\(FLAGS_1\).*\bPIE\b' || fail "$name has no PIE flag"
  readelf -d "$program" | grep -qE '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' || fail "$name is not linked with -z now"
  readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "$name has no RELRO segment"
  local symbols
  symbols="$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" {print $8}' | sed 's/@.*//')"
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name imports no __stack_chk_fail"
  grep -vx '__stack_chk_fail' <<<"$symbols" | grep -qE '^__[a-z_]+_chk$' ||
    fail "$name imports no fortified (_chk) function: $(echo $symbols)"
  ! readelf -SW "$program" | grep -qF '.comment' || fail "$name keeps its .comment section"
}

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
cmp -s "$root/usr/share/doc/talvo/copyright" "$source_dir/packaging/copyright" || fail "copyright differs"
# The installed README is the page for users, its screens as text: nothing of the
# source tree, no picture that is not installed, the developers' part left out.
readme="$(gzip -dc "$root/usr/share/doc/talvo/README.md.gz")" || fail "README.md.gz is not gzip"
for part in "## A first job" "## Keys" "## Settings and files" "Configuration Screen" "/usr/libexec/talvo/PKZIP.EXE"; do
  [[ "$readme" == *"$part"* ]] || fail "the installed README lacks \"$part\""
done
for part in "scripts/" "src/" "docs/screens" ".svg" "<details>" "<!--" "CONTRIBUTING" "## Building"; do
  [[ "$readme" != *"$part"* ]] || fail "the installed README has \"$part\""
done
cmp -s <(gzip -dc "$root/usr/share/doc/talvo/changelog.gz") "$source_dir/NEWS" || fail "changelog.gz is not NEWS"
[ "$(dpkg-parsechangelog -l "$source_dir/NEWS" -SVersion)" = "$version" ] || fail "NEWS does not start with $version"
hardening_of "$root/usr/bin/talvo"
hardening_of "$root/usr/libexec/talvo/PKZIP.EXE"
# The package's talvo was built knowing where PKZIP.EXE is installed, so that it
# finds it without /proc (the optimised program keeps the text in pieces, so the
# build's commands are read instead).
grep -qE 'TALVO_INSTALLED_ARCHIVER=[\\"]*/usr/libexec/talvo/PKZIP\.EXE[\\"]' "$build/compile_commands.json" ||
  fail "talvo was not built for /usr/libexec/talvo/PKZIP.EXE"

# lintian, where it is installed: nothing but what the package's overrides explain.
if command -v lintian >/dev/null; then
  said="$(lintian -EviIL +pedantic --show-overrides "$deb" 2>&1 || true)"
  tags="$(grep -E '^[EWIPX]: ' <<<"$said" || true)"
  [ -z "$tags" ] || fail "lintian:
$tags"
  grep -qE '^O: talvo: spare-manual-page' <<<"$said" || fail "lintian did not read the overrides:
$said"
fi

# ---- the Debian source package ----------------------------------------------------
# debian/ is kept in step with NEWS (its upstream version is NEWS's and the
# project's) and ships the same copyright.
debian_version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)"
[ "${debian_version%-*}" = "$version" ] || fail "debian/changelog is at $debian_version, NEWS at $version"
cmp -s "$source_dir/debian/copyright" "$source_dir/packaging/copyright" || fail "debian/copyright differs"
# dpkg-buildpackage in a copy of the sources with the upstream tarball beside it:
# the source package and the binary one (the tests left to dh_auto_test are the
# suite's own, so nocheck here).
debian_build="$scratch/debian-build"
mkdir -p "$debian_build/talvo-$version"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$debian_build/talvo-$version" -xf -
tar -C "$debian_build" --exclude="./talvo-$version/debian" -cJf "$debian_build/talvo_$version.orig.tar.xz" "./talvo-$version"
(cd "$debian_build/talvo-$version" &&
  DEB_BUILD_OPTIONS="nocheck parallel=4" TALVO_MAINTAINER="$maintainer" \
    dpkg-buildpackage -us -uc -Pnocheck >"$scratch/dpkg-buildpackage.log" 2>&1) ||
  fail "dpkg-buildpackage: $(tail -n 20 "$scratch/dpkg-buildpackage.log")"
debian_deb="$debian_build/talvo_${debian_version}_$arch.deb"
for made in "talvo_$debian_version.dsc" "talvo_${debian_version}_$arch.changes" "$(basename "$debian_deb")"; do
  [ -f "$debian_build/$made" ] || fail "dpkg-buildpackage made no $made: $(ls "$debian_build")"
done
# The same package as scripts/package's, but for what Debian adds: the Debian
# revision, changelog.Debian.gz and the override of the tag for the missing ITP bug.
for name in Package Architecture Maintainer Depends Section Priority Description; do
  [ "$(dpkg-deb -f "$debian_deb" "$name")" = "$(field "$name")" ] ||
    fail "$name of the Debian build: $(dpkg-deb -f "$debian_deb" "$name"), not $(field "$name")"
done
debian_files="$(dpkg-deb -c "$debian_deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$debian_files" = "$(printf '%s\n' "$expected_files" ./usr/share/doc/talvo/changelog.Debian.gz | sort)" ] ||
  fail "files of the Debian build:
$debian_files"
debian_root="$scratch/debian-root"
dpkg-deb -x "$debian_deb" "$debian_root"
for same in share/doc/talvo/README.md.gz share/doc/talvo/changelog.gz share/doc/talvo/copyright \
  share/man/man1/talvo.1.gz share/man/man1/PKZIP.EXE.1.gz; do
  cmp -s "$debian_root/usr/$same" "$root/usr/$same" || fail "the Debian build's $same differs"
done
cmp -s "$debian_root/usr/share/lintian/overrides/talvo" \
  <(cat "$root/usr/share/lintian/overrides/talvo" "$source_dir/debian/talvo.lintian-overrides") ||
  fail "the Debian build's lintian overrides"
hardening_of "$debian_root/usr/bin/talvo"
hardening_of "$debian_root/usr/libexec/talvo/PKZIP.EXE"
if command -v lintian >/dev/null; then
  # Errors and warnings: none. (What lintian only notes about the sources, such as
  # the missing watch file of a project without a download site, may stand.)
  said="$(lintian -EviIL +pedantic "$debian_build/talvo_${debian_version}_$arch.changes" 2>&1 || true)"
  tags="$(grep -E '^[EW]: ' <<<"$said" || true)"
  [ -z "$tags" ] || fail "lintian on the Debian build:
$tags"
fi

# dpkg -i and dpkg -r in a scratch root with a database of its own (the libraries
# the package depends on are not in that root, hence --force-depends).
dpkg_root="$scratch/dpkg-root"
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/lib/dpkg/triggers"
touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
dpkg_in_root() { dpkg --root="$dpkg_root" --force-not-root --force-script-chrootless --log=/dev/null "$@"; }
dpkg_in_root --force-depends -i "$deb" >/dev/null 2>&1 || fail "dpkg -i"
[ "$(dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -W -f='${Status} ${Version}' talvo)" = "install ok installed $version" ] ||
  fail "dpkg -i: $(dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -W talvo 2>&1)"
[ "$(cd "$dpkg_root" && find ./usr -type f | sort)" = "$expected_files" ] || fail "files after dpkg -i"
dpkg_in_root -r talvo >/dev/null 2>&1 || fail "dpkg -r"
[ ! -e "$dpkg_root/usr" ] || fail "dpkg -r left: $(cd "$dpkg_root" && find ./usr)"

# cmake --install puts the same set into a prefix; TALVO's own directories are
# 0755 under umask 077 too.
(umask 077 && cmake --install "$build" --prefix "$scratch/prefix" >/dev/null)
installed="$(cd "$scratch/prefix" && find . -type f | sort)"
[ "$installed" = "$(echo "$expected_files" | sed 's|^\./usr|.|')" ] || fail "cmake --install files:
$installed"
for dir in libexec/talvo share/doc/talvo; do
  [ "$(stat -c %a "$scratch/prefix/$dir")" = 755 ] || fail "cmake --install under umask 077: $dir is $(stat -c %a "$scratch/prefix/$dir")"
done

# ---- the installed program ------------------------------------------------------
[ "$("$root/usr/bin/talvo" --version | head -n 1)" = "talvo $version" ] || fail "talvo --version"
[ "$("$root/usr/libexec/talvo/PKZIP.EXE" --version | head -n 1)" = "PKZIP.EXE (TALVO) $version" ] || fail "PKZIP.EXE --version"
# The maintainer's address is where --help and talvo(1) send bug reports.
[ "$("$root/usr/bin/talvo" --help | tail -n 1)" = "Report bugs to: package-test@talvo.invalid" ] ||
  fail "talvo --help ends with: $("$root/usr/bin/talvo" --help | tail -n 1)"
gzip -dc "$root/usr/share/man/man1/talvo.1.gz" | grep -qxF "(package-test@talvo.invalid)," ||
  fail "talvo(1) does not give the maintainer's address"
for page in talvo PKZIP.EXE; do
  file="$root/usr/share/man/man1/$page.1.gz"
  warnings="$(MANWIDTH=80 man -l "$file" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || fail "man -l $page shows no NAME section"
  lint="$(gzip -dc "$file" | groff -ww -z -man 2>&1)"
  [ -z "$lint" ] || fail "groff -ww -z -man $page: $lint"
done
grep -q "talvo $version" <(MANWIDTH=80 man -l "$root/usr/share/man/man1/talvo.1.gz" 2>/dev/null) ||
  fail "talvo(1) does not name version $version"

# A first job: no TALVO.CFG anywhere, F10 on the empty configuration screen, the
# archive chosen, a description typed, F10, F10. The settings directory receives
# TALVO.CFG, the installed PKZIP.EXE adds FILE_ID.DIZ.
home="$scratch/home"
work="$scratch/work"
mkdir -p "$home" "$work"
echo inside > "$scratch/readme.txt"
zip -q -j "$work/UPLOAD.ZIP" "$scratch/readme.txt"
# default-shell: the pane's command must not go to nobody's login shell, nologin.
tmux -L "$socket" -f /dev/null start-server \; set-option -g remain-on-exit on \; \
  set-option -g default-shell /bin/sh \; \
  set-option -g default-terminal xterm-256color \; set-option -g escape-time 0 \; \
  new-session -d -s job -x 80 -y 25 -c "$work" \
  "env -u XDG_CONFIG_HOME HOME='$home' PATH=/usr/bin:/bin TERM=xterm-256color '$root/usr/bin/talvo'; echo \$? > '$scratch/status'"
screen_has() { tmux -L "$socket" capture-pane -p -t job | grep -qF -- "$1"; }
wait_for() {
  local deadline=$((SECONDS + 20))
  until screen_has "$1"; do
    [ $SECONDS -lt $deadline ] || fail "the screen never showed \"$1\":
$(tmux -L "$socket" capture-pane -p -t job)"
    sleep 0.05
  done
}
keys() { tmux -L "$socket" send-keys -t job "$@"; }

wait_for "Main Menu"
keys s
wait_for "Configuration Screen"
keys F10
wait_for "Press ESC to Quit"
keys Enter
wait_for "Enter the FILE_ID.DIZ Text for File"
keys -N 44 DC
keys -l "Installed from the package"
wait_for "Installed from the package"
keys F10
wait_for "Choose Processing Options for File"
keys F10
wait_for "Main Menu"
# The normal screen, kept aside while the menu shows, holds the archiver's output.
normal="$(tmux -L "$socket" capture-pane -p -a -J -t job)"
[[ "$normal" == *"No PKZIP.EXE in $home/.config/talvo: running $root/usr/libexec/talvo/PKZIP.EXE"* ]] ||
  fail "no line saying the installed PKZIP.EXE ran:
$normal"
keys e
# tmux may lose the exit status of a pane whose terminal closed first, so the
# shell around talvo writes it down.
deadline=$((SECONDS + 20))
until [ -s "$scratch/status" ]; do
  [ $SECONDS -lt $deadline ] || fail "talvo did not end"
  sleep 0.05
done
[ "$(cat "$scratch/status")" = 0 ] || fail "talvo ended with $(cat "$scratch/status")"

settings="$home/.config/talvo"
[ "$(stat -c %a "$settings")" = 700 ] || fail "settings directory mode $(stat -c %a "$settings")"
[ "$(od -An -c "$settings/TALVO.CFG" | tr -s ' ')" = " \r \n \r \n \r \n \r \n" ] || fail "TALVO.CFG: $(od -c "$settings/TALVO.CFG")"
[ "$(unzip -p "$work/UPLOAD.ZIP" FILE_ID.DIZ)" = $'Installed from the package\r' ] ||
  fail "FILE_ID.DIZ in the archive: $(unzip -p "$work/UPLOAD.ZIP" FILE_ID.DIZ | od -c)"
[ "$(unzip -p "$work/UPLOAD.ZIP" readme.txt)" = inside ] || fail "the archive lost readme.txt"

# A usage error ends with the status talvo(1) gives for it, 64 (EX_USAGE), which no
# run-time error uses.
documented="$(gzip -dc "$root/usr/share/man/man1/talvo.1.gz" |
  awk '/^\.SH/ {in_status = ($2 == "EXIT")} in_status && /^\.TP/ {getline tag; getline text;
       if (text ~ /^A command-line argument/) {sub(/^\.B /, "", tag); print tag}}')"
[ "$documented" = 64 ] || fail "talvo(1) gives \"$documented\" for a usage error"
status=0
"$root/usr/bin/talvo" --no-such-option >/dev/null 2>&1 || status=$?
[ "$status" = "$documented" ] || fail "talvo --no-such-option ended with $status, talvo(1) says $documented"
echo "package test passed: $(basename "$deb")"
