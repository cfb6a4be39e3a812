#!/usr/bin/env bash
# scripts/setup.sh against stand-ins of dpkg-query, id, apt-get and sleep:
# every package missing, a lock held by another manager for a while.
set -euo pipefail
setup="$(cd "$(dirname "$0")/.." && pwd)/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
cat >"$work/bin/sleep" <<'STUB'
#!/bin/sh
echo "sleep $*" >>"$CALLS"
STUB
# Fails the verb $FAILING as long as $HELD says, with the given message.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
if [ "$3" = "$FAILING" ]; then
  held=$(cat "$HELD")
  if [ "$held" -gt 0 ]; then
    echo $((held - 1)) >"$HELD"
    echo "E: $MESSAGE" >&2
    exit 100
  fi
fi
exit 0
STUB
chmod +x "$work/bin"/*

source "$(dirname "$0")/check.sh"

verbs() { # the apt-get verbs and the sleeps, in order
  awk '{ print ($1 == "sleep") ? "sleep" : $4 }' "$work/calls" | tr '\n' ' ' | sed 's/ $//'
}

run() { # failing verb, held count, message; prints the exit code
  export CALLS="$work/calls" HELD="$work/held" FAILING="$1" MESSAGE="$3"
  : >"$CALLS"
  echo "$2" >"$HELD"
  PATH="$work/bin:$PATH" bash "$setup" >"$work/out" 2>&1 && echo 0 || echo $?
}

lists="Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)"
check "held lists lock: exit" 0 "$(run update 2 "$lists")"
check "held lists lock: updates until it is free, then installs" "update sleep update sleep update install" "$(verbs)"
check "every apt-get waits for the package lock" 4 "$(grep -c 'apt-get -o DPkg::Lock::Timeout=600' "$work/calls")"
check "held lists lock: says why it waits, once" 1 "$(grep -c 'Waiting for another package manager' "$work/out")"

archives="Could not get lock /var/cache/apt/archives/lock. It is held by process 7 (unattended-upgr)"
check "held downloads lock: exit" 0 "$(run install 2 "$archives")"
check "held downloads lock: installs again until it is free" "update install sleep install sleep install" "$(verbs)"

check "lock never freed: exit" 1 "$(ZMARA_APT_LOCK_WAIT=30 run update 1000 "$lists")"
check "lock never freed: gives up after the wait in all, no install" \
  "6 0" "$(grep -c '^sleep 5' "$work/calls") $(grep -c ' install ' "$work/calls")"

check "other failure: exit" 1 "$(run update 1 "Unable to fetch some archives")"
check "other failure: no retry, no install" "update" "$(verbs)"
check "other failure: the message is shown" 1 "$(grep -c 'Unable to fetch' "$work/out")"
code=$(run install 1 "Unable to correct problems, you have held broken packages.")
check "failing install: fails" yes "$([ "$code" -ne 0 ] && echo yes || echo "no ($code)")"
check "failing install: no retry" "update install" "$(verbs)"

[ "$failures" -eq 0 ] && echo "setup test passed"
exit "$failures"
