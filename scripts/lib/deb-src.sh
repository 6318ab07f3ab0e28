# Sourced by scripts that fetch Debian's own source packages (apt-get source).
#
#   kelmor_deb_src_ac    adds a deb-src twin of every Debian source this machine installs
#                        from, once, and refreshes the lists; a machine set up with the
#                        deb822 file (debian.sources) and a debootstrap'd root with the
#                        one-line sources.list are both handled.
kelmor_deb_src_ac() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local ikiz=/etc/apt/sources.list.d/kelmor-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ] && [ ! -f "$ikiz.sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$ikiz.sources" >/dev/null
    $sudo apt-get update -q </dev/null
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && [ ! -f "$ikiz.list" ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$ikiz.list" >/dev/null
    $sudo apt-get update -q </dev/null
  fi
}
