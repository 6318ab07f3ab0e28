# Windows of a program on a virtual X display (Xvfb), found by their titles, captured from the
# screen (the X server's pixels, not what the program says it drew) and read back with OCR
# (tesseract). Sourced by scripts/test-windows.sh; needs Xvfb, xdotool, ImageMagick's import and
# convert, and tesseract (scripts/install-deps.sh --windows).

# Starts Xvfb on a free display: sets DISPLAY and ekran_xvfb_pid. Returns 1 when it does not come up.
ekran_baslat() {
  local numara
  numara=$(mktemp "${TMPDIR:-/tmp}/kelmor-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numara" >/dev/null 2>&1 &
  ekran_xvfb_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$numara" ] && break
    kill -0 "$ekran_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$numara" ]; then
    rm -f "$numara"
    return 1
  fi
  export DISPLAY=":$(tr -dc 0-9 <"$numara")"
  rm -f "$numara"
}

ekran_durdur() {
  [ -n "${ekran_xvfb_pid:-}" ] || return 0
  kill "$ekran_xvfb_pid" 2>/dev/null || true
  wait "$ekran_xvfb_pid" 2>/dev/null || true
  ekran_xvfb_pid=""
}

# The id of the first visible window whose title matches the regular expression, waiting up to
# $2 seconds; prints nothing and returns 1 when none came.
ekran_pencere_bekle() {
  local desen=$1 sure=${2:-60} bitis id
  bitis=$(($(date +%s) + sure))
  while [ "$(date +%s)" -lt "$bitis" ]; do
    id=$(xdotool search --onlyvisible --name "$desen" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Waits up to $2 seconds until no visible window's title matches.
ekran_pencere_kapansin() {
  local desen=$1 sure=${2:-30} bitis
  bitis=$(($(date +%s) + sure))
  while [ "$(date +%s)" -lt "$bitis" ]; do
    xdotool search --onlyvisible --name "$desen" >/dev/null 2>&1 || return 0
    sleep 0.5
  done
  return 1
}

# The text OCR reads in a PNG, in every variant tried: grey at two and three times the size, and
# the same levelled and thresholded (light text on a coloured band reads only that way). One line.
ekran_oku() {
  local png=$1 gecici olcek varyant
  gecici=$(mktemp "${TMPDIR:-/tmp}/kelmor-ocr.XXXXXX")
  for varyant in "" "-level 55%,80% -negate" "-threshold 65%"; do
    for olcek in 200 300; do
      # shellcheck disable=SC2086 # the variant is several words
      convert "$png" -colorspace Gray $varyant -resize "$olcek%" "png:$gecici" 2>/dev/null || continue
      tesseract "$gecici" - 2>/dev/null || true
    done
  done | tr '\n' ' '
  rm -f "$gecici"
}

# Captures the window $1 from the screen into $2 and checks that OCR reads every extended regular
# expression after them (case-insensitive) in it; captures again for up to $3 seconds (the window
# may still be painting). Prints what is missing and what was read when it fails.
ekran_okunsun() {
  local id=$1 png=$2 sure=$3
  shift 3
  local bitis okunan eksik desen
  bitis=$(($(date +%s) + sure))
  while :; do
    eksik=()
    if import -window "$id" "$png" 2>/dev/null; then
      okunan=$(ekran_oku "$png")
      for desen in "$@"; do
        grep -qiE -- "$desen" <<<"$okunan" || eksik+=("$desen")
      done
    else
      okunan="(the window could not be captured)"
      eksik=("$@")
    fi
    [ ${#eksik[@]} -eq 0 ] && return 0
    [ "$(date +%s)" -lt "$bitis" ] || break
    sleep 2
  done
  echo "not read: ${eksik[*]}; OCR read: ${okunan:0:600}"
  return 1
}
