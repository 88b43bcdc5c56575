#!/usr/bin/env bash
# Builds the Debian package the documented way (scripts/package, a release build of
# its own), checks its control fields and files, installs it into a scratch root
# with dpkg-deb -x, dpkg -i and -r in a scratch root with its own database and cmake
# --install into a scratch prefix, then runs the
# installed program: --version, both manual pages, and a whole first job in tmux
# with an empty first visit of the configuration screen.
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
build="$scratch/build"
deb="$(TALVO_JOBS=4 "$source_dir/scripts/package" "$build")"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "talvo_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = talvo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends="$(field Depends)"
for needed in libc6 libtinfo6 zlib1g; do
  [[ ", $depends," == *", $needed "* ]] || fail "Depends lacks $needed: $depends"
done
# PKZIP.EXE reads and writes archives itself; libzip serves the tests alone.
[[ "$depends" != *"libzip"* ]] || fail "libzip in Depends: $depends"
# The C++ runtime is linked into talvo; PKZIP.EXE still takes the shared one.
[[ "$depends" == *"libstdc++6"* ]] || fail "Depends lacks libstdc++6 (PKZIP.EXE): $depends"
[[ "$depends" != *"libasan"* && "$depends" != *"libubsan"* ]] || fail "sanitizer runtime in Depends: $depends"
objdump -p "$build/bin/talvo" | grep -q 'NEEDED.*libstdc++' && fail "talvo links the shared libstdc++"

expected_files="./usr/bin/talvo
./usr/lib/talvo/PKZIP.EXE
./usr/share/doc/talvo/README.md
./usr/share/doc/talvo/copyright
./usr/share/man/man1/PKZIP.EXE.1.gz
./usr/share/man/man1/talvo.1.gz"
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$files" = "$expected_files" ] || fail "package files:
$files"
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | grep -q '^-rwxr-xr-x root/root ./usr/bin/talvo$' ||
  fail "talvo is not an executable owned by root"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
cmp -s "$root/usr/share/doc/talvo/copyright" "$source_dir/packaging/copyright" || fail "copyright differs"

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

# cmake --install puts the same set into a prefix.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
installed="$(cd "$scratch/prefix" && find . -type f | sort)"
[ "$installed" = "$(echo "$expected_files" | sed 's|^\./usr|.|')" ] || fail "cmake --install files:
$installed"

# ---- the installed program ------------------------------------------------------
[ "$("$root/usr/bin/talvo" --version)" = "talvo $version" ] || fail "talvo --version"
"$root/usr/lib/talvo/PKZIP.EXE" --version | grep -qx "Version $version, shipped with TALVO" || fail "PKZIP.EXE --version"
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
[[ "$normal" == *"No PKZIP.EXE in $home/.config/talvo: running $root/usr/lib/talvo/PKZIP.EXE"* ]] ||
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
echo "package test passed: $(basename "$deb")"
