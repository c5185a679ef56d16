#!/usr/bin/env bash
# scripts/setup against stubs of sudo, apt-get, dpkg-query and id: nothing is installed and
# nothing needs root. PATH holds only the stubs and the few tools the script uses.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-setup-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

tools=$work/tools
mkdir -p "$tools"
for tool in bash env grep mkdir dirname flock; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done

stubs=$work/stubs
mkdir -p "$stubs"
# STUB_UID is the caller's user id; STUB_MISSING the packages dpkg-query does not know.
cat >"$stubs/id" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -u ] && echo "$STUB_UID"
STUB
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
for p in $STUB_MISSING; do [ "$p" = "$package" ] && exit 1; done
printf 'install ok installed'
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get uid=$(id -u) frontend=${DEBIAN_FRONTEND:-} $*" >>"$STUB_LOG"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $*" >>"$STUB_LOG"
STUB_UID=0 exec "$@"
STUB
chmod +x "$stubs"/*

failures=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if ! "$@"; then
    echo "FAIL: $name" >&2
    failures=$((failures + 1))
  fi
}

# run_setup CASE UID MISSING [with-sudo|no-sudo]: runs a copy of the script in its own tree.
run_setup() {
  local name=$1 uid=$2 missing=$3 sudo=${4:-with-sudo}
  local tree=$work/$name path
  mkdir -p "$tree/scripts" "$work/$name-bin"
  cp "$source_dir/scripts/setup" "$tree/scripts/setup"
  for stub in id dpkg-query apt-get; do ln -s "$stubs/$stub" "$work/$name-bin/$stub"; done
  [ "$sudo" = with-sudo ] && ln -s "$stubs/sudo" "$work/$name-bin/sudo"
  path=$work/$name-bin:$tools
  log=$work/$name.log
  : >"$log"
  STUB_UID=$uid STUB_MISSING=$missing STUB_LOG=$log PATH=$path \
    "$tools/bash" "$tree/scripts/setup" >"$work/$name.out" 2>&1
  status=$?
  tree_dir=$tree
}

# A user with missing packages: only apt-get goes through sudo, and it runs as root.
run_setup user 1000 "cmake xvfb"
check "user: exits 0" [ "$status" -eq 0 ]
check "user: update then install, each through sudo" diff -u - "$log" <<'LOG'
sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update
apt-get uid=0 frontend=noninteractive -o DPkg::Lock::Timeout=600 update
sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends cmake xvfb
apt-get uid=0 frontend=noninteractive -o DPkg::Lock::Timeout=600 install -y --no-install-recommends cmake xvfb
LOG
check "user: the lock is taken in the tree before escalating" [ -f "$tree_dir/build/.setup-lock" ]

# Root with missing packages: apt-get directly, no sudo.
run_setup root 0 "qt6-base-dev"
check "root: exits 0" [ "$status" -eq 0 ]
check "root: update then install, without sudo" diff -u - "$log" <<'LOG'
apt-get uid=0 frontend=noninteractive -o DPkg::Lock::Timeout=600 update
apt-get uid=0 frontend=noninteractive -o DPkg::Lock::Timeout=600 install -y --no-install-recommends qt6-base-dev
LOG

# Nothing missing: neither sudo nor apt-get, as a user without sudo and as root.
for who in 1000 0; do
  run_setup "complete-$who" "$who" "" no-sudo
  check "nothing missing ($who): exits 0" [ "$status" -eq 0 ]
  check "nothing missing ($who): runs nothing" [ ! -s "$log" ]
  check "nothing missing ($who): takes no lock" [ ! -e "$tree_dir/build" ]
done

# A user without sudo and with missing packages: a clear refusal, nothing run.
run_setup nosudo 1000 "cmake" no-sudo
check "no sudo: fails" [ "$status" -ne 0 ]
check "no sudo: runs nothing" [ ! -s "$log" ]
check "no sudo: says what is missing" grep -q "missing: cmake" "$work/nosudo.out"

if [ "$failures" -ne 0 ]; then
  for out in "$work"/*.out; do echo "== $out"; cat "$out"; done >&2
  exit 1
fi
echo "setup: all cases pass"
