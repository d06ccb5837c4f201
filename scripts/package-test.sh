#!/usr/bin/env bash
# The Debian package on a clean machine. Builds the package, then installs it with apt-get
# into a fresh Debian 12 root (debootstrap --variant=minbase, cached under build/) so that
# only its declared dependencies come in, and tries it there:
# - quelvor-cli --version, check and build on the installed sample game, compared with what
#   the build tree's quelvor-cli makes of the sample in the source tree;
# - quelvor-cli play answering the page and the player over HTTP on 127.0.0.1;
# - the window, started as its launcher starts it, under a virtual display (Xvfb, installed
#   in the root for this test alone), showing a window titled "Quelvor";
# - an upgrade putting the new stand-in engine in place, a purge leaving nothing behind;
# - a real engine in the program's folder surviving a reinstall, an upgrade, a removal and a
#   purge, with nothing else of the package left;
# - lintian on the package: no error (every tag it reports is printed).
# The only network it uses is the Debian mirror that the machine's own apt configuration
# names. Runs as root (chroot, mount). Every step has a time limit and the whole test a budget
# (QUELVOR_PACKAGE_TEST_BUDGET seconds, 2400 unless set); /proc and /dev are unmounted from
# the root whatever happens, and the root is removed after a run that passed.
set -euo pipefail
cd "$(dirname "$0")/.."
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
  local limit=$1
  shift
  timeout --kill-after=10 "$(limit "$limit")" chroot "$root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# Paths in the root as apt and dpkg leave them: what the package put there, or left behind.
# Logs, caches, apt's lists and the test's own scratch folders are left out.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o -path ./tmp \
     -o -path ./root -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/tmp \) -prune \
     -o -print | LC_ALL=C sort)
}

# ---------------------------------------------------------------------------------------
step "building the package"
bash scripts/package.sh
version=$(build/cli/quelvor-cli --version)
version=${version#quelvor-cli }
arch=$(dpkg --print-architecture)
deb=build/quelvor_${version}_${arch}.deb
[ -f "$deb" ] || fail "scripts/package.sh did not write $deb"

step "lintian"
lintian_out=$work/lintian.txt
set +e
timeout "$(limit 600)" lintian --display-info --pedantic "$deb" >"$lintian_out" 2>&1
lintian_status=$?
set -e
grep -v -e '^N:' -e '^running with root privileges' "$lintian_out" || true
if [ $lintian_status -ne 0 ] || grep -q '^E: ' "$lintian_out"; then fail "lintian reports errors (status $lintian_status)"; fi
# The tags the package overrides (packaging/lintian-overrides), once each.
timeout "$(limit 600)" lintian --show-overrides "$deb" 2>/dev/null | sed -n 's/^O: \([^ ]* [^ ]*\) .*/\1/p' | sort | uniq -c |
  sed 's/^ *\([0-9]*\) \(.*\)/O: \2 (overridden, \1 paths)/' || true
echo "lintian: no error; $(grep -c '^W: ' "$lintian_out" || true) warnings"

# The same package one version later, with another stand-in engine: an upgrade must put the
# new stand-in in place but keep a real engine.
step "an upgrade package (${version}+test1)"
next=$work/next
rm -rf "$next"
dpkg-deb -R "$deb" "$next"
sed -i "s/^Version: .*/Version: ${version}+test1/" "$next/DEBIAN/control"
standin_path=opt/quelvor/vetrolo.swf.standin
printf 'next stand-in' >>"$next/$standin_path"
(cd "$next" && sed -i "\| $standin_path\$|d" DEBIAN/md5sums && md5sum "$standin_path" >>DEBIAN/md5sums)
next_deb=$work/quelvor_${version}+test1_${arch}.deb
dpkg-deb --root-owner-group -Zgzip -z1 -b "$next" "$next_deb" >/dev/null
rm -rf "$next"

# ---------------------------------------------------------------------------------------
# A clean Debian 12 root: made once, reused while complete and younger than 30 days.
if [ ! -f "$base/.complete" ] || [ -n "$(find "$base/.complete" -mtime +30)" ]; then
  step "debootstrap --variant=minbase bookworm from $mirror (cached in $base)"
  remove_tree "$base"
  timeout "$(limit 1800)" debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; }
  touch "$base/.complete"
else
  step "the clean root from the cache ($base)"
fi
remove_tree "$root"
cp -a "$base" "$root"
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

step "apt-get install ./$(basename "$deb") (its dependencies only, no recommended packages)"
cp "$deb" "$next_deb" "$root/root/"
in_root 600 apt-get update -qq
in_root 1500 sh -c "cd /root && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -30 "$work/install.log"; fail "installing the package failed"; }
echo "  $(grep -c '^Setting up ' "$work/install.log") packages set up"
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
build/cli/quelvor-cli check "$sample/preguntas.xml" "$sample/taboleiro.xml" >"$scratch/check.out"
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
  build/cli/quelvor-cli build --questions "$sample/preguntas.xml" --board "$sample/taboleiro.xml" \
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
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LC_ALL=C.UTF-8 \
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
kill -TERM "$play_pid"
set +e
wait "$play_pid"
play_status=$?
set -e
[ $play_status -eq 0 ] && grep -q '^stopped$' "$play_log" || { cat "$play_log"; fail "play did not stop cleanly ($play_status)"; }

step "the window as its launcher starts it, under Xvfb (installed for this test alone)"
in_root 900 apt-get install -y -q --no-install-recommends xvfb xauth x11-utils >"$work/xvfb.log" 2>&1 ||
  { tail -20 "$work/xvfb.log"; fail "installing Xvfb in the root failed"; }
desktop=$root/usr/share/applications/quelvor.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
path_line=$(sed -n 's/^Path=//p' "$desktop")
[ "$path_line" = /opt/quelvor ] && [ -f "$root$path_line/quelvor.html" ] || fail "the launcher does not start the program beside its help page"
# The window, then its title among the display's windows; the window is closed again.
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
  wait $pid 2>/dev/null
  [ -n "$found" ]
' window "$path_line" "$exec_line" || { cat "$root/root/window.log"; fail "no window titled \"Quelvor\""; }

# ---------------------------------------------------------------------------------------
# What the package leaves behind. The snapshot is taken with the package installed; dpkg's
# list says what is the package's.
owned_by_others() { in_root 30 dpkg-query -S "${1#.}" >/dev/null 2>&1; }
check_left() { # after_snapshot file_list engine_kept
  local after=$1 files=$2 kept=$3 p
  local appeared gone
  appeared=$(LC_ALL=C comm -13 "$work/installed.snapshot" "$after")
  [ -z "$appeared" ] || fail "left behind files that were not there before: $appeared"
  gone=$(LC_ALL=C comm -23 "$work/installed.snapshot" "$after")
  while read -r p; do
    [ -n "$p" ] || continue
    case "$p" in
      ./opt/quelvor/vetrolo.swf) [ "$kept" = yes ] && fail "the real engine is gone" ;;
      ./var/lib/dpkg/info/quelvor.*) ;;
      *) grep -qxF "$p" "$files" || fail "the purge took $p, which is not the package's" ;;
    esac
  done <<<"$gone"
  while read -r p; do
    [ -e "$root/$p" ] || [ -L "$root/$p" ] || continue
    if [ "$kept" = yes ] && [ "$p" = ./opt/quelvor ]; then continue; fi
    # Left: only folders of the system, there before, or another package's too.
    [ -d "$root/$p" ] && { [ -d "$base/$p" ] || owned_by_others "$p"; } || fail "the purge left $p"
  done <"$files"
  if [ "$kept" = yes ]; then
    [ "$(ls -A "$root/opt/quelvor")" = vetrolo.swf ] || fail "/opt/quelvor holds more than the engine: $(ls -A "$root/opt/quelvor")"
  else
    [ ! -e "$root/opt/quelvor" ] || fail "/opt/quelvor is still there: $(ls -A "$root/opt/quelvor")"
  fi
  ls "$root"/var/lib/dpkg/info/quelvor.* >/dev/null 2>&1 && fail "dpkg still knows of the package"
  return 0
}
apt_in_root() {
  in_root 900 sh -c "cd /root && apt-get $* -y -q --no-install-recommends" >>"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "apt-get $*"; }
}

in_root 30 dpkg-query -L quelvor | sed 's|^|.|' | LC_ALL=C sort -u >"$work/files"
snapshot >"$work/installed.snapshot"

step "upgrade to ${version}+test1 without a real engine, then purge"
apt_in_root install "./$(basename "$next_deb")"
cmp -s "$root/opt/quelvor/vetrolo.swf" "$root/$standin_path" || fail "the upgrade did not put its own stand-in in place"
apt_in_root purge quelvor
snapshot >"$work/purged.snapshot"
check_left "$work/purged.snapshot" "$work/files" no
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
    remove*|purge*) # The package has no configuration files: a removal leaves as little as a purge.
      snapshot >"$work/removed.snapshot"
      check_left "$work/removed.snapshot" "$work/files" yes
      echo "  nothing else of the package is left" ;;
  esac
done

step "passed in $((SECONDS - started)) s"
