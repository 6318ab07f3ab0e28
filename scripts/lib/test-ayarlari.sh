# Sourced by scripts that run the program against the throwaway server of
# gecici-sunucu.sh (KELMOR_TEST_HOST/PORT/USER/PASS).
#
#   kelmor_sifre_karistir PASSWORD         the password as the settings file keeps it
#   kelmor_client_cnf FILE                 an option file for the client tools (0600)
#   kelmor_ayar_yaz FILE FOLDER ZIPYAP     the program's settings file (0600): the test
#                                          server, the tools in /usr/bin, backups to FOLDER

# XOR with the program's key, then Base64.
kelmor_sifre_karistir() {
  perl -MMIME::Base64 -e 'my $k = "MervoQuantil4817^&*"; my $s = shift;
    my $x = join "", map { chr(ord(substr($s, $_, 1)) ^ ord(substr($k, $_ % length $k, 1))) } 0 .. length($s) - 1;
    print encode_base64($x, "")' "$1"
}

kelmor_client_cnf() {
  (
    umask 077
    printf '[client]\nhost=%s\nport=%s\nuser=%s\npassword="%s"\nprotocol=TCP\n' \
      "$KELMOR_TEST_HOST" "$KELMOR_TEST_PORT" "$KELMOR_TEST_USER" "$KELMOR_TEST_PASS" >"$1"
  )
}

kelmor_ayar_yaz() {
  (
    umask 077
    cat >"$1" <<EOF
[Baglanti]
Host=$KELMOR_TEST_HOST
Port=$KELMOR_TEST_PORT
Kullanici=$KELMOR_TEST_USER
Sifre=$(kelmor_sifre_karistir "$KELMOR_TEST_PASS")
BinYolu=/usr/bin
[Yedek]
Klasor=$2
ZipYap=$3
EOF
  )
}
