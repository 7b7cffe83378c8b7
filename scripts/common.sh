# What every script needs: where the project and the cache of dependencies are, and how to stop.
# shellcheck shell=bash
# shellcheck disable=SC2034
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export HALVORN_CACHE=${HALVORN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/halvorn}

say() { printf '== %s\n' "$*" >&2; }

die() {
  printf '%s: %s\n' "${0##*/}" "$*" >&2
  exit 1
}

# Some kernels refuse 32-bit programs; there Wine runs inside QEMU. HALVORN_EMULATE=1 tries that
# road on any kernel.
kernel_runs_32_bit() { [[ -z ${HALVORN_EMULATE-} ]] && /lib/ld-linux.so.2 --version >/dev/null 2>&1; }

# little_endian SIZE NUMBER...: writes each number as SIZE bytes.
little_endian() {
  local size=$1 number bit escape
  shift
  for number; do
    for ((bit = 0; bit < 8 * size; bit += 8)); do
      printf -v escape '\\x%02x' $((number >> bit & 255))
      printf '%b' "$escape"
    done
  done
}
