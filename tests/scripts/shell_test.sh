# shellcheck shell=bash
# Sourced by the shell tests: checks that report every failure and a closing count.
passed=0
failed=0

_fail() {
  failed=$((failed + 1))
  printf 'FAILED: %s\n' "$1" >&2
  shift
  printf '  %s\n' "$@" >&2
}

# expect <what> <expected> <actual>
expect() {
  if [[ $2 == "$3" ]]; then passed=$((passed + 1)); else _fail "$1" "expected: $2" "actual:   $3"; fi
}

# expect_contains <what> <text> <output>
expect_contains() {
  if [[ $3 == *"$2"* ]]; then passed=$((passed + 1)); else _fail "$1" "missing: $2" "in: $3"; fi
}

# expect_line <what> <line> <output>: one line of the output is exactly <line>.
expect_line() {
  if grep -qxF -- "$2" <<<"$3"; then passed=$((passed + 1)); else _fail "$1" "no line: $2" "in: $3"; fi
}

# expect_no_line_starting <what> <prefix> <output>
expect_no_line_starting() {
  [[ -n $2 ]] || return 0
  if grep -qxF -- "$2" <<<"$(cut -c1-${#2} <<<"$3")"; then
    _fail "$1" "unexpected line: $2…" "in: $3"
  else
    passed=$((passed + 1))
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}
