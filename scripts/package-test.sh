#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12 root.
#
# Builds the package, then, in a fresh root (debootstrap --variant=minbase, cached under
# build/), installs what its control file says it depends on, takes a snapshot of the root,
# installs the package with apt-get (nothing else may come in then) and tries it there:
# - quelvor-cli --version, check and build on the installed sample game, through its link in
#   /usr/bin, compared with what the build tree's quelvor-cli makes of the sample in the
#   source tree;
# - quelvor-cli play answering the page and the player over HTTP on 127.0.0.1;
# - an upgrade putting the new stand-in engine in place, a purge leaving the root as the
#   snapshot has it (nothing left behind, nothing of the system taken, /opt included);
# - a real engine in the program's folder surviving a reinstall, an upgrade, a removal and a
#   purge, with nothing else of the package left;
# - the window under a virtual display (Xvfb, installed in the root for this test alone,
#   after the rest), started as its launcher starts it and through its link in /usr/bin from
#   another folder, showing a window titled "Quelvor" each time;
# - lintian on the package: no error (every tag it reports is printed, and the overridden
#   ones counted).
# The only network it uses is the Debian mirror that the machine's own apt configuration
# names. Runs as root (chroot, mount). Every step has a time limit and the whole test a budget
# (QUELVOR_PACKAGE_TEST_BUDGET seconds, 2400 unless set): a step that hangs is stopped and
# fails the test, saying which. /proc and /dev are unmounted from the root whatever happens,
# and the root is removed after a run that passed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
repo=$(pwd -P) # physical: the root's path is compared with /proc/PID/root
started=$SECONDS
budget=${QUELVOR_PACKAGE_TEST_BUDGET:-2400}
deadline=$((SECONDS + budget))

if [ "$(id -u)" != 0 ]; then
  echo "package-test.sh: must run as root (debootstrap, chroot, mount)" >&2
  exit 2
fi

work=$repo/build/package-test
base=$work/bookworm-minbase  # the cached clean root; never changed once complete
root=$work/root              # this run's copy of it
mkdir -p "$work"

step() { echo "-- package test [$((SECONDS - started)) s]: $*"; }
fail() { echo "package test FAILED: $*" >&2; exit 1; }
# A step's time limit: what it may take, but never past the test's budget.
limit() {
  local left=$((deadline - SECONDS))
  [ $left -gt 0 ] || fail "out of time: the test's budget of $budget s is spent"
  echo $(($1 < left ? $1 : left))
}
# Runs a command on a time limit: SECONDS WHAT COMMAND... Past it the command and what it
# started get SIGTERM, and SIGKILL 10 s later; that is reported as the hang it is.
bounded() {
  local seconds what=$2 begun=$SECONDS status=0
  seconds=$(limit "$1") || return 1
  shift 2
  timeout --kill-after=10 "$seconds" "$@" || status=$?
  if [ $status -ne 0 ] && [ $((SECONDS - begun)) -ge "$seconds" ]; then
    echo "package test: $what did not finish within $seconds s and was stopped" >&2
  fi
  return $status
}

# ---------------------------------------------------------------------------------------
# The mirror and the apt settings, read from this machine's apt configuration.

# "URI SUITE" for every package source of the machine (one-line and deb822 forms).
host_sources() {
  {
    if [ -f /etc/apt/sources.list ]; then
      awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } print $i, $(i + 1) }' \
        /etc/apt/sources.list
    fi
    for f in /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } print $i, $(i + 1) }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print uris[u], suites[s]
          types = ""; enabled = ""; nu = 0; ns = 0
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        { key = tolower($1); sub(/:$/, "", key); $1 = "" }
        key == "types" { types = $0 }
        key == "enabled" { enabled = tolower($2) }
        key == "uris" { nu = split($0, uris, " ") }
        key == "suites" { ns = split($0, suites, " ") }
        END { flush() }
      ' "$f"
    done
  }
}
sources=$(host_sources)
# The archive: the one the machine takes Debian 12 from, else its first other than the
# security archive; the security archive likewise. The root gets Debian 12 from both,
# whatever suite names the machine uses.
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || mirror=$(awk '$2 !~ /security/ && $1 !~ /security/ { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || fail "no Debian archive in this machine's apt configuration"
security=$(awk '$2 == "bookworm-security" { print $1; exit }' <<<"$sources")
[ -n "$security" ] || security=$(awk '$2 ~ /security/ || $1 ~ /security/ { print $1; exit }' <<<"$sources")
# The apt settings that decide whether and how the mirror is reached.
apt_settings=$(apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|Retries|ForceIPv4|ForceIPv6|(http|https)::(Proxy|Timeout))' || true)
proxy=$(apt-config dump | sed -n 's/^Acquire::http::Proxy "\(.*\)";$/\1/p' | head -1)
if [ -n "$proxy" ] && [ -z "${http_proxy:-}" ]; then export http_proxy=$proxy; fi

# ---------------------------------------------------------------------------------------
# The root, its mounts, and what runs in it.

# Every mount below this test's folder (debootstrap's own ones too), deepest first.
mounts_below() { awk -v dir="$work/" 'index($2, dir) == 1 { print $2 }' /proc/self/mounts | sort -r; }
unmount_below() {
  local m
  for m in $(mounts_below); do umount "$m" 2>/dev/null || umount -l "$m"; done
  [ -z "$(mounts_below)" ]
}
# Removes a folder of this test's, never across a mount.
remove_tree() {
  [ -z "$(mounts_below)" ] || fail "will not remove $1 while something is mounted below $work"
  rm -rf --one-file-system "$1"
}

# Every process whose root is this run's root: only this test starts any there.
root_pids() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then echo "${p#/proc/}"; fi
  done
}

stop_root_processes() {
  local pid
  [ -n "$(root_pids)" ] || return 0
  for pid in $(root_pids); do kill -TERM "$pid" 2>/dev/null; done
  sleep 1
  for pid in $(root_pids); do kill -KILL "$pid" 2>/dev/null; done
}

cleanup() {
  local status=$?
  set +e
  stop_root_processes
  if ! unmount_below; then
    echo "package test: could not unmount $(mounts_below)" >&2
    status=1
  elif [ "$status" = 0 ]; then
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# What a run that was killed may have left: processes in the root, mounts below the folder.
stop_root_processes
unmount_below || fail "cannot unmount what an earlier run left mounted: $(mounts_below)"

# Runs a command in the root with a clean environment and a time limit in seconds.
in_root() {
  local seconds=$1
  shift
  bounded "$seconds" "\"$*\" in the root" chroot "$root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# Stops a process that this script started in the background: SIGTERM, then SECONDS for it
# to end. One still there then is killed, with whatever runs in the root, and fails the test.
stop_within() { # SECONDS PID WHAT
  local i
  kill -TERM "$2" 2>/dev/null || true
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$2" 2>/dev/null || true
  stop_root_processes
  fail "$3 did not stop within $1 s of SIGTERM"
}

# The paths in the root as apt and dpkg leave them, each with its type, mode and owner
# ("PATH<tab>d 755 root:root"): what the package put there, left behind or took away.
# Logs, caches, apt's lists and the test's own scratch folders are left out.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o -path ./tmp \
     -o -path ./root -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/tmp \) -prune \
     -o -printf '%p\t%y %m %u:%g\n' | LC_ALL=C sort)
}

# ---------------------------------------------------------------------------------------
step "building the package"
bounded 1800 "scripts/package.sh" bash scripts/package.sh || fail "scripts/package.sh failed"
version=$(bounded 30 "quelvor-cli --version" build/cli/quelvor-cli --version)
version=${version#quelvor-cli }
arch=$(dpkg --print-architecture)
deb=build/quelvor_${version}_${arch}.deb
[ -f "$deb" ] || fail "scripts/package.sh did not write $deb"

step "lintian"
lintian_out=$work/lintian.txt
# One run for every tag, the overridden ones among them marked "O:". Errors are told from the
# "E:" lines, not from the exit status: with the overridden tags shown, lintian would count an
# overridden error (dir-or-file-in-opt is one) as an error of the package.
set +e
bounded 600 lintian lintian --display-info --pedantic --show-overrides --fail-on none "$deb" >"$lintian_out" 2>&1
lintian_status=$?
set -e
[ $lintian_status -eq 0 ] || { cat "$lintian_out"; fail "lintian failed (status $lintian_status)"; }
grep -v -e '^N:' -e '^O:' -e '^running with root privileges' "$lintian_out" || true
# The tags the package overrides (packaging/lintian-overrides), once each.
sed -n 's/^O: \([^ ]* [^ ]*\) .*/\1/p' "$lintian_out" | sort | uniq -c |
  sed 's/^ *\([0-9]*\) \(.*\)/O: \2 (overridden, \1 paths)/'
if grep -q '^E: ' "$lintian_out"; then fail "lintian reports errors"; fi
echo "lintian: no error; $(grep -c '^W: ' "$lintian_out" || true) warnings"

# The same package one version later, with another stand-in engine: an upgrade must put the
# new stand-in in place but keep a real engine.
step "an upgrade package (${version}+test1)"
next=$work/next
rm -rf "$next"
bounded 120 "dpkg-deb -R" dpkg-deb -R "$deb" "$next" || fail "cannot unpack $deb"
sed -i "s/^Version: .*/Version: ${version}+test1/" "$next/DEBIAN/control"
standin_path=opt/quelvor/vetrolo.swf.standin
printf 'next stand-in' >>"$next/$standin_path"
(cd "$next" && sed -i "\| $standin_path\$|d" DEBIAN/md5sums && md5sum "$standin_path" >>DEBIAN/md5sums)
next_deb=$work/quelvor_${version}+test1_${arch}.deb
bounded 120 "dpkg-deb -b" dpkg-deb --root-owner-group -Zgzip -z1 -b "$next" "$next_deb" >/dev/null ||
  fail "cannot build $next_deb"
rm -rf "$next"

# ---------------------------------------------------------------------------------------
# A clean Debian 12 root: made once, reused while complete and younger than 30 days.
if [ ! -f "$base/.complete" ] || [ -n "$(find "$base/.complete" -mtime +30)" ]; then
  step "debootstrap --variant=minbase bookworm from $mirror (cached in $base)"
  remove_tree "$base"
  bounded 1800 debootstrap debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; }
  touch "$base/.complete"
else
  step "the clean root from the cache ($base)"
fi
remove_tree "$root"
bounded 600 "copying the clean root" cp -a "$base" "$root" || fail "cannot copy the clean root"
rm -f "$root/.complete"

# apt in the root: the machine's mirrors and settings; services never start in a chroot.
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  if [ -n "$security" ]; then echo "deb $security bookworm-security main"; fi
} >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
printf '%s\n' "$apt_settings" >"$root/etc/apt/apt.conf.d/99machine"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"

step "what the package depends on, as its control file says (no recommended packages)"
cp "$deb" "$next_deb" "$root/root/"
in_root 600 apt-get update -qq || fail "apt-get update in the root failed"
depends=$(dpkg-deb -f "$deb" Pre-Depends Depends | sed 's/^[A-Za-z-]*: //' | paste -sd, -)
[ -n "$depends" ] || fail "the package declares no dependencies"
in_root 1500 apt-get satisfy -y -q --no-install-recommends "$depends" >"$work/depends.log" 2>&1 ||
  { tail -30 "$work/depends.log"; fail "installing the package's dependencies failed"; }
echo "  $(grep -c '^Setting up ' "$work/depends.log") packages set up"
# The root before the package first comes in: a purge must leave it as this has it. /opt is
# base-files', made by its postinst, and no package's.
snapshot >"$work/before.snapshot"
grep -qxF "./opt"$'\t'"d 755 root:root" "$work/before.snapshot" || fail "the clean root has no /opt as base-files makes it"
[ -z "$(ls -A "$root/opt")" ] || fail "/opt in the clean root is not empty: $(ls -A "$root/opt")"

step "apt-get install ./$(basename "$deb"): the package alone comes in"
in_root 900 sh -c "cd /root && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -30 "$work/install.log"; fail "installing the package failed"; }
[ "$(grep '^Setting up ' "$work/install.log" | cut -d' ' -f3)" = quelvor ] ||
  fail "installing the package set up more than quelvor: $(grep '^Setting up ' "$work/install.log")"
[ "$(in_root 30 dpkg-query -W -f='${Status} ${Version}' quelvor)" = "install ok installed $version" ] ||
  fail "quelvor is not installed at $version"

step "quelvor-cli --version, through its link in /usr/bin"
[ "$(readlink "$root/usr/bin/quelvor-cli")" = /opt/quelvor/quelvor-cli ] || fail "/usr/bin/quelvor-cli is no link to /opt/quelvor"
[ "$(in_root 30 quelvor-cli --version)" = "quelvor-cli $version" ] || fail "quelvor-cli --version"
help=$(in_root 30 quelvor-cli --help) && [ "${help#usage: quelvor-cli }" != "$help" ] || fail "quelvor-cli --help"
cmp -s "$root/opt/quelvor/vetrolo.swf" "$root/$standin_path" || fail "the stand-in engine is not in place"

step "quelvor-cli check and build on the installed sample game"
scratch=$work/reference
rm -rf "$scratch"
mkdir -p "$scratch"
sample=$repo/examples/mostra
# The build tree's quelvor-cli on the source tree's sample, for comparison.
set +e
bounded 60 "quelvor-cli check" build/cli/quelvor-cli check "$sample/preguntas.xml" "$sample/taboleiro.xml" >"$scratch/check.out"
ref_check=$?
in_root 60 quelvor-cli check /opt/quelvor/mostra/preguntas.xml /opt/quelvor/mostra/taboleiro.xml >"$work/check.out"
got_check=$?
set -e
[ $got_check -eq 0 ] && [ $got_check -eq $ref_check ] || fail "check exits $got_check, the build tree's $ref_check"
sed "s|$sample/|/opt/quelvor/mostra/|g" "$scratch/check.out" | diff -u - "$work/check.out" || fail "check says something else"

for variant in plain player; do
  flag=()
  [ $variant = player ] && flag=(--with-player)
  mkdir "$scratch/$variant" "$root/root/$variant"
  set +e
  bounded 60 "quelvor-cli build" build/cli/quelvor-cli build --questions "$sample/preguntas.xml" --board "$sample/taboleiro.xml" \
    --dest "$scratch/$variant" "${flag[@]}" >"$scratch/build-$variant.out"
  ref_build=$?
  in_root 60 quelvor-cli build --questions /opt/quelvor/mostra/preguntas.xml \
    --board /opt/quelvor/mostra/taboleiro.xml --dest "/root/$variant" "${flag[@]}" >"$work/build-$variant.out"
  got_build=$?
  set -e
  [ $got_build -eq 0 ] && [ $got_build -eq $ref_build ] || fail "build ($variant) exits $got_build, the build tree's $ref_build"
  # The engine is the installed stand-in; everything else is as the build tree makes it.
  cmp "$root/root/$variant/vetrolo.swf" "$root/$standin_path" || fail "build ($variant) did not copy the installed engine"
  diff -r -x vetrolo.swf "$scratch/$variant" "$root/root/$variant" || fail "build ($variant) made another game folder"
  echo "  $variant: $(find "$root/root/$variant" -type f | wc -l) files, as the build tree makes them"
done

step "quelvor-cli play: the page and the player over HTTP on 127.0.0.1"
play_log=$root/root/play.log
# It serves until stopped: on a limit of its own all the same.
play_limit=$(limit 120)
timeout --kill-after=5 "$play_limit" chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LC_ALL=C.UTF-8 \
  quelvor-cli play /root/plain >"$play_log" 2>&1 &
play_pid=$!
address=
for _ in $(seq 1 100); do
  address=$(sed -n 's/^address //p' "$play_log")
  [ -n "$address" ] && break
  kill -0 "$play_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$address" ] || { cat "$play_log"; fail "play printed no address"; }
echo "  $address"
port=$(sed -n 's|^http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' <<<"$address")
page=$(sed -n 's|^http://127\.0\.0\.1:[0-9]*/||p' <<<"$address")
# GET /PATH with HTTP/1.0 from inside the root; the answer's headers, then its body.
http_get() {
  in_root 30 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" && printf "GET /%s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n" "$2" "$1" >&3 && cat <&3' \
    get "$port" "$1"
}
http_get "$page" >"$work/page.http"
head -1 "$work/page.http" | grep -q '^HTTP/1\.[01] 200' || fail "the page: $(head -1 "$work/page.http")"
grep -q 'vetrolo\.swf' "$work/page.http" || fail "the page does not embed the engine"
grep -Eq '<script src="/?ruffle/ruffle\.js"></script>' "$work/page.http" || fail "the page does not load the player"
http_get ruffle/ruffle.js >"$work/player.http"
head -1 "$work/player.http" | grep -q '^HTTP/1\.[01] 200' || fail "the player: $(head -1 "$work/player.http")"
sed '1,/^\r$/d' "$work/player.http" | cmp -s - "$root/opt/quelvor/ruffle/ruffle.js" ||
  fail "the player served is not the one in /opt/quelvor/ruffle"
stop_within 10 "$play_pid" "quelvor-cli play"
set +e
wait "$play_pid"
play_status=$?
set -e
[ $play_status -ne 124 ] || { cat "$play_log"; fail "quelvor-cli play ran past its limit of $play_limit s"; }
[ $play_status -eq 0 ] && grep -q '^stopped$' "$play_log" || { cat "$play_log"; fail "play did not stop cleanly ($play_status)"; }

# ---------------------------------------------------------------------------------------
# What the package leaves behind. Against the root before the package first came in: what
# is there now and was not is left behind, what was there and is gone or changed the package
# took from the system (/opt above all, which dpkg takes with the last package below it).
# Against the root with the package installed: what is gone is the package's own, as dpkg's
# list has it. After a removal dpkg keeps its record of the package (its file list, and the
# postrm that the purge runs) until the purge; nothing else may be left.
check_left() { # after_snapshot file_list engine_kept removed|purged
  local after=$1 files=$2 kept=$3 stage=$4 p
  local appeared gone
  [ -d "$root/opt" ] && [ ! -L "$root/opt" ] || fail "/opt is gone: base-files made it, and no package may take it"
  [ "$(stat -c '%a %U:%G' "$root/opt")" = "755 root:root" ] || fail "/opt is $(stat -c '%a %U:%G' "$root/opt"), not 755 root:root"
  gone=$(LC_ALL=C comm -23 "$work/before.snapshot" "$after")
  [ -z "$gone" ] || fail "took or changed what was there before the package came in (as it was):"$'\n'"$gone"
  appeared=$(LC_ALL=C comm -13 "$work/before.snapshot" "$after")
  if [ "$kept" = yes ]; then
    appeared=$(grep -v -e "^\./opt/quelvor"$'\t' -e "^\./opt/quelvor/vetrolo\.swf"$'\t' <<<"$appeared" || true)
  fi
  if [ "$stage" = removed ]; then
    appeared=$(grep -v -e "^\./var/lib/dpkg/info/quelvor\.list"$'\t' -e "^\./var/lib/dpkg/info/quelvor\.postrm"$'\t' \
      <<<"$appeared" || true)
    [ "$(in_root 30 dpkg-query -W -f='${Status}' quelvor)" = "deinstall ok config-files" ] ||
      fail "after the removal dpkg does not keep quelvor for the purge"
  fi
  [ -z "$appeared" ] || fail "left behind what was not there before the package came in:"$'\n'"$appeared"
  gone=$(LC_ALL=C comm -23 <(cut -f1 "$work/installed.snapshot") <(cut -f1 "$after"))
  while read -r p; do
    [ -n "$p" ] || continue
    case "$p" in
      ./opt/quelvor/vetrolo.swf) [ "$kept" = yes ] && fail "the real engine is gone" ;;
      ./var/lib/dpkg/info/quelvor.*) ;;
      *) grep -qxF "$p" "$files" || fail "the purge took $p, which is not the package's" ;;
    esac
  done <<<"$gone"
  if [ "$kept" = yes ]; then
    [ "$(ls -A "$root/opt/quelvor")" = vetrolo.swf ] || fail "/opt/quelvor holds more than the engine: $(ls -A "$root/opt/quelvor")"
  else
    [ ! -e "$root/opt/quelvor" ] || fail "/opt/quelvor is still there: $(ls -A "$root/opt/quelvor")"
  fi
  if [ "$stage" = purged ] && ls "$root"/var/lib/dpkg/info/quelvor.* >/dev/null 2>&1; then
    fail "dpkg still knows of the package"
  fi
  return 0
}
apt_in_root() {
  in_root 900 sh -c "cd /root && apt-get $* -y -q --no-install-recommends" >>"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "apt-get $*"; }
}

in_root 30 dpkg-query -L quelvor | sed 's|^|.|' | LC_ALL=C sort -u >"$work/files" || fail "dpkg-query -L quelvor"
snapshot >"$work/installed.snapshot"

step "upgrade to ${version}+test1 without a real engine, then purge"
apt_in_root install "./$(basename "$next_deb")"
cmp -s "$root/opt/quelvor/vetrolo.swf" "$root/$standin_path" || fail "the upgrade did not put its own stand-in in place"
apt_in_root purge quelvor
snapshot >"$work/purged.snapshot"
check_left "$work/purged.snapshot" "$work/files" no purged
echo "  nothing of the package is left"

step "a real engine through a reinstall, an upgrade, a removal, an install and a purge"
apt_in_root install "./$(basename "$deb")"
engine=$work/real-engine.swf
{ printf 'CWS\012'; head -c 4096 /dev/urandom; } >"$engine"
cp "$engine" "$root/opt/quelvor/vetrolo.swf"
for action in "install --reinstall ./$(basename "$deb")" "install ./$(basename "$next_deb")" "remove quelvor" \
              "install ./$(basename "$deb")" "purge quelvor"; do
  apt_in_root "$action"
  cmp -s "$engine" "$root/opt/quelvor/vetrolo.swf" || fail "apt-get $action changed or removed the real engine"
  echo "  apt-get $action: the engine is kept"
  case "$action" in
    remove*)
      snapshot >"$work/removed.snapshot"
      check_left "$work/removed.snapshot" "$work/files" yes removed
      echo "  nothing else of the package is left but dpkg's record of it, for the purge" ;;
    purge*)
      snapshot >"$work/purged.snapshot"
      check_left "$work/purged.snapshot" "$work/files" yes purged
      echo "  nothing else of the package is left" ;;
  esac
done

# ---------------------------------------------------------------------------------------
step "the window under Xvfb (installed for this test alone, now that the rest is done)"
apt_in_root install xvfb xauth x11-utils
apt_in_root install "./$(basename "$deb")"
# Starts COMMAND in FOLDER of the root under a virtual display, and waits for a window titled
# "Quelvor" among the display's windows; the window is closed again.
window_shows() { # FOLDER COMMAND
  in_root 120 xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    cd "$1" && QT_QPA_PLATFORM=xcb $2 >/root/window.log 2>&1 &
    pid=$!
    found=
    for i in $(seq 1 60); do
      if xwininfo -root -tree | grep -q "\"Quelvor\": "; then found=1; break; fi
      kill -0 $pid 2>/dev/null || break
      sleep 0.5
    done
    xwininfo -root -tree | grep "\"Quelvor\": " | sed "s/^ */  window /"
    kill $pid 2>/dev/null
    for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
    kill -KILL $pid 2>/dev/null
    [ -n "$found" ]
  ' window "$1" "$2" || { cat "$root/root/window.log"; fail "$2, started in $1: no window titled \"Quelvor\""; }
}
desktop=$root/usr/share/applications/quelvor.desktop
# Started from the menu with no file, a launcher drops the entry's field code (%F).
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuU]//g')
path_line=$(sed -n 's/^Path=//p' "$desktop")
[ "$path_line" = /opt/quelvor ] && [ -f "$root$path_line/quelvor.html" ] || fail "the launcher does not start the program beside its help page"
echo "  as its launcher starts it: $exec_line, in $path_line"
window_shows "$path_line" "$exec_line"
# Through the link, from a folder that is not the program's: it finds its own folder through
# the link, as quelvor-cli does with the engine above.
[ "$(readlink "$root/usr/bin/quelvor")" = /opt/quelvor/quelvor ] || fail "/usr/bin/quelvor is no link to /opt/quelvor"
echo "  through its link: /usr/bin/quelvor, in /root"
window_shows /root /usr/bin/quelvor

step "passed in $((SECONDS - started)) s"
