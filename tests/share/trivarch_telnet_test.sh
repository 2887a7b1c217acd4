#!/bin/bash
# The telnet host's wrapper, run against a stand-in door that reports what it was
# given: the node it takes past a busy one, the DOOR.SYS it writes for a name typed with
# telnet negotiation and escape sequences in it, its screen-display line with and
# without a sysop's console, and the caller turned away when every node is taken.
# usage: trivarch_telnet_test.sh WRAPPER
set -u
wrapper=$1
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

printf 'node%%PCBNODE%%/DOOR.SYS\r\nTest BBS\r\nSue\r\nSysop\r\n' >"$board/trivarch.cfg"
cat >"$board/door" <<'DOOR'
#!/bin/sh
echo "door: cwd=$PWD args=$* node=$NODE pcbnode=$PCBNODE console=$TRIVARCH_CONSOLE"
DOOR
chmod +x "$board/door"
run() { bash "$wrapper" -b "$board" -d "$board/door" -n 2 "$@" 2>"$board/stderr"; }

# Node 1 is held by another caller (a lock on its node.lock), so this caller gets node 2.
mkdir -p "$board/node1"
exec 8>"$board/node1/node.lock"
flock -n 8 || fail "cannot hold node 1 for the test"
out=$(printf '\377\375\030Jane \033[2J\033[5;31mTester\r\n' | run -a -- /UTF8)
[[ $out == *"door: cwd=$board args=trivarch.cfg /FD /UTF8 node=2 pcbnode=2 console=none"* ]] ||
  fail "door started wrongly: $out"
drop="$board/node2/DOOR.SYS"
[ "$(wc -l <"$drop")" -eq 52 ] || fail "DOOR.SYS has $(wc -l <"$drop") lines, not 52"
[ "$(grep -c $'\r$' "$drop")" -eq 52 ] || fail "DOOR.SYS lines do not all end in CR LF"
line() { sed -n "$1p" "$drop" | tr -d '\r'; }
[ "$(line 1)" = "COM0:" ] || fail "line 1 is '$(line 1)'"
[ "$(line 4)" = "2" ] || fail "line 4 (node) is '$(line 4)'"
[ "$(line 10)" = "Jane Tester" ] || fail "line 10 (name) is '$(line 10)'"
[ "$(line 19)" = "60" ] || fail "line 19 (minutes) is '$(line 19)'"

[ "$(line 6)" = "N" ] || fail "line 6 (screen display) is '$(line 6)' with no console"

# A sysop's console named for the door: line 6 says the screen shows the call, so the
# door mirrors it there from the start instead of waiting for F9.
exec 8>&-
out=$(TRIVARCH_CONSOLE=/dev/tty9 run -u "Ada Lovelace")
[[ $out == *"node=1 pcbnode=1 console=/dev/tty9"* ]] || fail "console not handed on: $out"
drop="$board/node1/DOOR.SYS"
[ "$(line 6)" = "Y" ] || fail "line 6 (screen display) is '$(line 6)' with a console"
[ "$(line 10)" = "Ada Lovelace" ] || fail "line 10 (name) is '$(line 10)'"
exec 8>"$board/node1/node.lock"
flock -n 8 || fail "cannot hold node 1 again"

# Both nodes busy: the caller is told so and no door runs.
exec 9>"$board/node2/node.lock"
flock -n 9 || fail "cannot hold node 2 for the test"
out=$(printf 'Late Caller\r\n' | run -a)
[[ $out == *"Every node is in use"* ]] || fail "busy caller not told: $out"
[[ $out != *"door:"* ]] || fail "door started with every node busy"

# A name is required one way or the other.
run </dev/null >/dev/null && fail "ran without -u or -a"
grep -q "no caller name" "$board/stderr" || fail "no message for a missing name"
echo "ok"
