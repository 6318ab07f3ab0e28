#pragma once
#include <QString>

// Who hears of a headless backup, section [Bildirim]: a mail (SMTP) and a heartbeat URL
// pinged at every run. Empty: nothing is sent.
struct TBildirimAyar {
    QString SmtpSunucu;
    qint32 SmtpPort = 0;  // 0: the security's usual port (25, 587 for starttls, 465 for ssl)
    QString SmtpGuvenlik; // "yok", "starttls" or "ssl"; empty reads as "yok"
    QString SmtpKullanici;
    QString SmtpSifre; // scrambled in the file like the other passwords
    QString Kimden;
    QString Kime;        // comma-separated addresses
    QString Gonder;      // "hata" (the default): mail only failures; "her": every run
    QString NabizAdresi; // pinged: itself on success, <URL>/fail, <URL>/start

    bool EpostaVar() const { return !SmtpSunucu.trimmed().isEmpty() && !Kime.trimmed().isEmpty(); }
    bool operator==(const TBildirimAyar&) const = default;
};

// The program's settings and their file "ayarlar.ini" in the settings folder (next to
// the executable, or the user's own: AyarKlasoru). Passwords are plain in memory and
// scrambled (not encrypted) in the file.
struct TKelmorAyar {
    QString Host;
    qint32 Port = 0;
    QString Kullanici;
    QString Sifre;
    QString BinYolu;
    QString YedekKlasoru;
    bool ZipYap = false;
    QString AyarSifresi;
    QString SonYedek;      // "dd.mm.yyyy hh:nn" of the last wizard backup
    QString SonYedekDosya; // its full path

    // [Durum]: that backup passed the proof that followed it.
    bool SonYedekDogrulandi = false;
    // [Yedek] BeklemeSiniri: seconds a backup or a restore may go without a byte moving
    // (and may wait for another run of the same database) before the server is asked
    // whether it still answers. Only read: set by hand in the file, kept when it is saved.
    qint32 BeklemeSiniri = 900;
    // [Yedek] Dogrulama: what proves each backup once it is written: 0 nothing, 1 the
    // archive check (read through without a server), 2 a test restore as well.
    qint32 Dogrulama = 1;
    // [Yedek] GeriYuklemeParalel: how many clients a whole restore of a dump replays its
    // tables with, side by side (1 to 8); 1 replays the script on one client. Only read,
    // like BeklemeSiniri. The default: the machine's cores, at most 4.
    qint32 GeriYuklemeParalel = 1;
    TBildirimAyar Bildirim;

    bool operator==(const TKelmorAyar&) const = default;
};

void VarsayilanAyar(TKelmorAyar& ayar);
// The default of TKelmorAyar::GeriYuklemeParalel on this machine.
qint32 VarsayilanParalellik();
QString AyarDosyasi();
bool AyarDosyasiVarMi();
// Never fails: what is missing or unreadable gives its default.
void AyarlariYukle(TKelmorAyar& ayar);
// Replaces the file as a whole (other sections and lines kept); throws KelmorHata
// naming the file when it cannot be written, and then the old file stays as it was.
void AyarlariKaydet(const TKelmorAyar& ayar);

QString SifreKodla(const QString& duz);
QString SifreCoz(const QString& kodlu);
