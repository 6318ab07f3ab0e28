#!/usr/bin/env python3
"""A mail sink and a heartbeat listener on 127.0.0.1 for the notification tests.

    bildirim_alicisi.py FOLDER [--auth USER:PASSWORD]

Prints "KAPALI <port>" (a loopback port nobody listens on, for a receiver that is down),
"SMTP <port>" and "HTTP <port>" once both listen, then serves until its standard
input closes (the test ends it so, or by ending the process). Every mail lands in
FOLDER/mail-<n>.txt as "MAIL FROM", the "RCPT TO" lines, an "AUTH" line when the client
logged in, an empty line and the message; every HTTP request adds "<METHOD> <path>" to
FOLDER/http.log. With --auth, mail is taken only after AUTH PLAIN or LOGIN with those
credentials. Only as much SMTP as a client of a relay speaks: EHLO/HELO, AUTH, MAIL, RCPT,
DATA, RSET, NOOP, QUIT.
"""
import base64
import http.server
import os
import socketserver
import sys
import threading

klasor = sys.argv[1]
kimlik = None
if len(sys.argv) > 3 and sys.argv[2] == "--auth":
    kimlik = sys.argv[3]
sayac = [0]
kilit = threading.Lock()


class Smtp(socketserver.StreamRequestHandler):
    def yaz(self, satir):
        self.wfile.write((satir + "\r\n").encode())

    def satir(self):
        return self.rfile.readline().decode("utf-8", "replace").rstrip("\r\n")

    def handle(self):
        self.yaz("220 kelmor-test ESMTP")
        kimden, alicilar, giris = None, [], None
        while True:
            komut = self.satir()
            if not komut:
                return
            buyuk = komut.upper()
            if buyuk.startswith("EHLO"):
                self.wfile.write(b"250-kelmor-test\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n")
            elif buyuk.startswith("HELO") or buyuk.startswith("NOOP"):
                self.yaz("250 ok")
            elif buyuk.startswith("AUTH"):
                giris = self.auth(komut.split()[1:])
                self.yaz("235 ok" if giris else "535 bad credentials")
            elif buyuk.startswith("MAIL FROM:"):
                if kimlik and not giris:
                    self.yaz("530 authentication required")
                    continue
                kimden, alicilar = komut[10:].strip(), []
                self.yaz("250 ok")
            elif buyuk.startswith("RCPT TO:"):
                alicilar.append(komut[8:].strip())
                self.yaz("250 ok")
            elif buyuk == "DATA":
                self.yaz("354 go on")
                self.kaydet(kimden, alicilar, giris, self.veri())
                self.yaz("250 queued")
            elif buyuk == "RSET":
                kimden, alicilar = None, []
                self.yaz("250 ok")
            elif buyuk == "QUIT":
                self.yaz("221 bye")
                return
            else:
                self.yaz("502 not here")

    def auth(self, parcalar):
        if not parcalar:
            return None
        if parcalar[0].upper() == "PLAIN":
            if len(parcalar) > 1:
                veri = parcalar[1]
            else:
                self.yaz("334 ")
                veri = self.satir()
            _, kullanici, sifre = base64.b64decode(veri).decode().split("\0")
        elif parcalar[0].upper() == "LOGIN":
            self.yaz("334 VXNlcm5hbWU6")
            kullanici = base64.b64decode(self.satir()).decode()
            self.yaz("334 UGFzc3dvcmQ6")
            sifre = base64.b64decode(self.satir()).decode()
        else:
            return None
        giris = kullanici + ":" + sifre
        return giris if kimlik is None or giris == kimlik else None

    def veri(self):
        satirlar = []
        while True:
            s = self.rfile.readline()
            if not s or s in (b".\r\n", b".\n"):
                return b"".join(satirlar)
            satirlar.append(s[1:] if s.startswith(b"..") else s)

    def kaydet(self, kimden, alicilar, giris, ileti):
        with kilit:
            sayac[0] += 1
            n = sayac[0]
        yol = os.path.join(klasor, "mail-%d.txt" % n)
        with open(yol + ".tmp", "wb") as f:
            f.write(("MAIL FROM " + str(kimden) + "\n").encode())
            for a in alicilar:
                f.write(("RCPT TO " + a + "\n").encode())
            if giris:
                f.write(("AUTH " + giris + "\n").encode())
            f.write(b"\n" + ileti)
        os.rename(yol + ".tmp", yol)


class Http(http.server.BaseHTTPRequestHandler):
    def cevap(self):
        with kilit, open(os.path.join(klasor, "http.log"), "a") as f:
            f.write("%s %s\n" % (self.command, self.path))
        self.send_response(404 if self.path.endswith("/yok") else 200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"OK")

    do_GET = do_POST = do_HEAD = cevap

    def log_message(self, *args):
        pass


class Sunucu(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


smtp = Sunucu(("127.0.0.1", 0), Smtp)
web = Sunucu(("127.0.0.1", 0), Http)
for s in (smtp, web):
    threading.Thread(target=s.serve_forever, daemon=True).start()
kapali = socketserver.TCPServer(("127.0.0.1", 0), Http)
print("KAPALI %d" % kapali.server_address[1])  # bound, then closed: nobody listens there
kapali.server_close()
print("SMTP %d" % smtp.server_address[1])
print("HTTP %d" % web.server_address[1], flush=True)
sys.stdin.read()
