# need_packages <packages...>: installs with apt, non-interactively, the Debian packages that are
# not installed yet (sourced by scripts/setup.sh and the bench scripts): as root, else through
# sudo. Where neither works it prints the command to run as root and exits 1.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local me as_root=()
  me=$(basename "$0")
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { install_hint "$me" "not root and there is no sudo" "${missing[@]}"; exit 1; }
    as_root=(sudo)
  fi
  echo "$me: installing ${missing[*]}" >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
    { install_hint "$me" "apt-get failed" "${missing[@]}"; exit 1; }
}

# install_hint <script> <why> <packages...>
install_hint() {
  local me=$1 why=$2
  shift 2
  echo "$me: cannot install the Debian packages it needs ($why). As root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends $*" >&2
  echo "then start the command again." >&2
}
