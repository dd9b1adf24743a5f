#!/usr/bin/env bash
# Checks that a release binary carries Debian's hardening: position
# independent, full RELRO bound at start-up, stack protector, fortified calls.
set -euo pipefail
binary=$1
fail() { echo "check-hardening: $binary: $*" >&2; exit 1; }
readelf -h "$binary" | grep -q 'Type:[[:space:]]*DYN' || fail "not position-independent"
readelf -l "$binary" | grep -q 'GNU_RELRO' || fail "no RELRO segment"
readelf -d "$binary" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "relocations not bound at start-up"
symbols=$(readelf --dyn-syms -W "$binary")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq '__[a-z0-9_]+_chk@' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || fail "no fortified calls"
echo "check-hardening: $binary is hardened"
