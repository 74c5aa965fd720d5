# Sourced by every script: stops at the first error and moves to the top of the source tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Answers --help with the comment at the top of the script.
if [[ ${1:-} == --help ]]; then
  sed -n '2,/^[^#]/s/^# \?//p' "scripts/$(basename "$0")"
  exit
fi
