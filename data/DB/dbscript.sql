-- Company database, SQL Server. OTELADI is replaced by the new database's name before the
-- batches run. Money is DECIMAL(19,4), rates and percentages FLOAT.
CREATE DATABASE [OTELADI] COLLATE Turkish_CI_AS
GO
USE [OTELADI]
GO
CREATE TABLE [dbo].[CONFIG] (
  [CONFIGID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
  [PROGNAME] [nvarchar] (50) NULL,
  [SECTIONSTR] [nvarchar] (200) NULL,
  [KEYNAME] [nvarchar] (200) NULL,
  [VALUESTR] [nvarchar] (200) NULL
)
GO
CREATE UNIQUE INDEX [UX_CONFIG_KEY] ON [dbo].[CONFIG] ([PROGNAME], [SECTIONSTR], [KEYNAME])
GO
CREATE TABLE [dbo].[LOG] (
  [LOGID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
  [TARIH] [datetime] NULL,
  [SAAT] [nvarchar] (11) NULL,
  [USER] [nvarchar] (15) NULL,
  [ISLEM] [nvarchar] (25) NULL,
  [TABLE] [nvarchar] (15) NULL,
  [KAYITNO] [nvarchar] (25) NULL,
  [DEGISIKLIK] [nvarchar] (100) NULL,
  [ICERIK1] [ntext] NULL
)
GO
CREATE INDEX [IX_LOG_TARIH] ON [dbo].[LOG] ([TARIH])
GO
CREATE TABLE [dbo].[SAYACLAR] (
  [TABLENAME] [nchar] (50) NOT NULL PRIMARY KEY,
  [SIRANO] [int] NULL
)
GO
CREATE TABLE [dbo].[USER] (
  [USERID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
  [KODU] [nvarchar] (15) NULL,
  [ADI] [nvarchar] (30) NULL,
  [GOREVI] [nvarchar] (15) NULL,
  [DEPT] [nvarchar] (15) NULL,
  [SIFRESI] [nvarchar] (200) NULL,
  [YETKISI] [smallint] NULL,
  [DIL] [nvarchar] (15) NULL,
  [GRUBU] [nvarchar] (15) NULL,
  [SKODU] [nvarchar] (50) NULL,
  [SUBEID] [int] NULL,
  [YGRUBU] [bit] NULL,
  [DEPOID] [int] NULL,
  [ONBURO] [smallint] NULL, [STOK] [smallint] NULL, [SANTRAL] [smallint] NULL,
  [POS] [smallint] NULL, [MUHASEBE] [smallint] NULL, [KPM] [smallint] NULL,
  [PERSONEL] [smallint] NULL, [RAPORLAR] [smallint] NULL, [SATINALMA] [smallint] NULL,
  [KPMGIRISIZNI] [smallint] NULL, [TEKNIK] [smallint] NULL, [SATIS] [smallint] NULL,
  [DEREVOZIRA] [smallint] NULL
)
GO
CREATE TABLE [dbo].[USERD] (
  [USERDID] [int] NOT NULL PRIMARY KEY,
  [USERID] [int] NULL,
  [KODU] [nvarchar] (15) NULL,
  [FGRUBU] [nvarchar] (15) NULL,
  [FORM] [nvarchar] (50) NULL,
  [LISTE] [bit] NULL, [EKLE] [bit] NULL, [YENILE] [bit] NULL, [SIL] [bit] NULL, [SEC] [bit] NULL,
  [COGALT] [bit] NULL, [YAZDIR] [bit] NULL, [DETAY] [bit] NULL, [RAPOR] [bit] NULL
)
GO
CREATE TABLE [dbo].[ERISIM] (
  [ERISIMID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
  [USERID] [int] NULL,
  [SUBEID] [int] NULL,
  [TARIH] [datetime] NULL,
  [SAAT] [datetime] NULL,
  [STATU] [nvarchar] (1) NULL
)
GO

-- Form designs (one row per form; per-control rows)
CREATE TABLE [dbo].[FORMLAR] (
  [FORMADI] [nvarchar] (50) NOT NULL PRIMARY KEY, [CAPTION] [nvarchar] (50) NULL,
  [WSTATE] [tinyint] NULL, [MAXKAYIT] [int] NULL, [LBASLIK] [nvarchar] (50) NULL,
  [KBASLIK] [nvarchar] (50) NULL, [DBASLIK] [nvarchar] (50) NULL, [WIDTH] [int] NULL,
  [HEIGHT] [int] NULL, [LGIRIS] [tinyint] NULL, [DGIRIS] [tinyint] NULL,
  [TARIHALANI] [nvarchar] (15) NULL, [TABALAN] [nvarchar] (15) NULL, [TABGENISLIK] [int] NULL,
  [TABSQL] [nvarchar] (250) NULL, [ETIKETLER] [nvarchar] (255) NULL, [TABS] [nvarchar] (150) NULL,
  [ETABLENAME] [nvarchar] (50) NULL, [ECOLUMNS] [nvarchar] (100) NULL,
  [EORDER] [nvarchar] (15) NULL, [FSCRIPT] [ntext] NULL, [ZORUNLUALAN] [nvarchar] (100) NULL,
  [TASARIMAKTIF] [int] NULL, [KAYITSAYFASIAKTIF] [int] NULL, [DETAYTABLO] [nvarchar] (30) NULL,
  [DETAYKEY] [nvarchar] (30) NULL, [MASTERKEY] [nvarchar] (30) NULL, [SCRIPTEVENTS] [ntext] NULL,
  [CLASSNAME] [nvarchar] (50) NULL, [KAYITAKTIF] [int] NULL, [EFILTER] [nvarchar] (150) NULL,
  [ETIKETPASIF] [int] NULL
)
GO
CREATE TABLE [dbo].[FORMDETAY] (
  [FORMDETAYID] [int] NOT NULL PRIMARY KEY, [FORMADI] [nvarchar] (50) NOT NULL,
  [SAHIBI] [nvarchar] (50) NULL, [TABLOADI] [nvarchar] (50) NULL, [ALANADI] [nvarchar] (50) NULL,
  [ALANTIPI] [nvarchar] (25) NULL, [ALANUZUNLUK] [int] NULL, [ALANETIKETI] [nvarchar] (100) NULL,
  [ETIKETUZAKLIGI] [int] NULL, [UST] [int] NULL, [SOL] [int] NULL, [YUKSEKLIK] [int] NULL,
  [GENISLIK] [int] NULL, [GORUNUR] [bit] NULL, [SIRALAMA] [int] NULL,
  [LTABLOSQL] [nvarchar] (255) NULL, [LLISTEALANI] [nvarchar] (50) NULL,
  [LKEYALANI] [nvarchar] (50) NULL, [SECIMLISTESI] [nvarchar] (255) NULL,
  [OBJEADI] [nvarchar] (100) NULL, [CLASSNAME] [nvarchar] (100) NULL,
  [PARENT] [nvarchar] (100) NULL
)
GO
CREATE INDEX [IX_FORMDETAY_FORMADI] ON [dbo].[FORMDETAY] ([FORMADI])
GO

-- Branches, currencies and the address book
CREATE TABLE [dbo].[SUBELER] (
  [SUBEID] [int] NOT NULL PRIMARY KEY, [SUBEKODU] [nvarchar] (10) NULL,
  [SUBEADI] [nvarchar] (50) NULL
)
GO
CREATE TABLE [dbo].[DOVIZ] (
  [KODU] [nvarchar] (5) NOT NULL PRIMARY KEY, [ADI] [nvarchar] (25) NULL,
  [TCMBKODU] [nvarchar] (5) NULL
)
GO
CREATE TABLE [dbo].[DOVIZISL] (
  [DOVIZISLID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [TARIH] [datetime] NULL,
  [KODU] [nvarchar] (5) NULL, [KUR1] [float] NULL, [KUR2] [float] NULL, [KUR3] [float] NULL,
  [KUR4] [float] NULL
)
GO
CREATE INDEX [IX_DOVIZISL_KODU] ON [dbo].[DOVIZISL] ([KODU], [TARIH])
GO
CREATE INDEX [IX_DOVIZISL_TARIH] ON [dbo].[DOVIZISL] ([TARIH])
GO
CREATE TABLE [dbo].[REHBER] (
  [COUNTER] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [ADISOYADI] [nvarchar] (100) NULL,
  [DYERI] [nvarchar] (15) NULL, [BABAADI] [nvarchar] (15) NULL, [DTARIHI] [datetime] NULL,
  [CINSIYETI] [nvarchar] (5) NULL, [YAZISMA] [nvarchar] (5) NULL, [NOT] [nvarchar] (1500) NULL,
  [FIRMA] [nvarchar] (100) NULL, [ISADRES] [nvarchar] (100) NULL, [ISADRES2] [nvarchar] (100) NULL,
  [ISADRES3] [nvarchar] (20) NULL, [ISPKODU] [nvarchar] (7) NULL, [VD] [nvarchar] (25) NULL,
  [VDNO] [nvarchar] (15) NULL, [EMAIL] [nvarchar] (50) NULL, [ISTEL] [nvarchar] (30) NULL,
  [ISTEL2] [nvarchar] (30) NULL, [ISTEL3] [nvarchar] (14) NULL, [ISFAXNO] [nvarchar] (20) NULL,
  [CEPTEL] [nvarchar] (20) NULL, [EVADRES] [nvarchar] (40) NULL, [EVADRES2] [nvarchar] (40) NULL,
  [EVADRES3] [nvarchar] (20) NULL, [EVPKODU] [nvarchar] (7) NULL, [EVTEL] [nvarchar] (14) NULL,
  [EVFAX] [nvarchar] (14) NULL, [GRUBU] [nvarchar] (15) NULL, [GOREVI] [nvarchar] (15) NULL,
  [ARACTEL] [nvarchar] (14) NULL, [NOTLAR] [nvarchar] (255) NULL, [WEB] [varchar] (100) NULL,
  [OZELKOD1] [varchar] (15) NULL, [OZELKOD2] [varchar] (15) NULL
)
GO
CREATE INDEX [IX_REHBER_ADISOYADI] ON [dbo].[REHBER] ([ADISOYADI])
GO

-- Lookup tables of the guest and sales forms
CREATE TABLE [dbo].[UYRUK] (
  [KODU] [nvarchar] (5) NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL
)
GO
CREATE TABLE [dbo].[MISGRUP] (
  [GRUPK] [nvarchar] (15) NOT NULL PRIMARY KEY, [ACIKLAMA] [nvarchar] (50) NULL,
  [UYARIMSG] [nvarchar] (100) NULL
)
GO
CREATE TABLE [dbo].[ACENTA] (
  [ACENTAID] [int] NOT NULL PRIMARY KEY, [KODU] [nvarchar] (20) NULL,
  [UNVANI] [nvarchar] (100) NULL, [DEREVOZIRA] [smallint] NULL
)
GO
CREATE TABLE [dbo].[BAYI] (
  [BAYIID] [int] NOT NULL PRIMARY KEY, [BAYI] [nvarchar] (50) NULL
)
GO
CREATE TABLE [dbo].[SATIST] (
  [SATISID] [int] NOT NULL PRIMARY KEY, [SATIST] [nvarchar] (50) NULL, [SKOMORAN] [float] NULL,
  [SKOMORAN2] [int] NULL
)
GO

-- Guests (members are DEREVOZIRA = 1) and the members' web users
CREATE TABLE [dbo].[MISAFIR] (
  [MID] [int] NOT NULL PRIMARY KEY, [KODU] [nvarchar] (30) NULL, [AD] [nvarchar] (30) NULL,
  [SOYAD] [nvarchar] (30) NULL, [ADI] [nvarchar] (50) NULL, [UNVANI] [nvarchar] (55) NULL,
  [CINSIYETI] [nvarchar] (5) NULL, [UYRUK] [nvarchar] (15) NULL, [GRUBU] [nvarchar] (15) NULL,
  [DIL] [nvarchar] (15) NULL, [ADRES1] [nvarchar] (80) NULL, [ADRES2] [nvarchar] (80) NULL,
  [SEHIR] [nvarchar] (30) NULL, [ALANKODU] [nvarchar] (20) NULL, [ULKE] [nvarchar] (20) NULL,
  [ISYERI] [nvarchar] (50) NULL, [MESLEGI] [nvarchar] (30) NULL, [VD] [nvarchar] (20) NULL,
  [VDNO] [nvarchar] (20) NULL, [TEL1] [nvarchar] (20) NULL, [TEL2] [nvarchar] (20) NULL,
  [FAX] [nvarchar] (20) NULL, [EMAIL] [nvarchar] (50) NULL, [KIMLIKTURU] [nvarchar] (15) NULL,
  [KIMLIKNO] [nvarchar] (50) NULL, [VERILDIGIYER] [nvarchar] (15) NULL,
  [BABAADI] [nvarchar] (15) NULL, [DOGUMYERI] [nvarchar] (15) NULL, [DOGUMTARIHI] [datetime] NULL,
  [ESIADI] [nvarchar] (50) NULL, [COCUGUNADI] [nvarchar] (50) NULL,
  [BEGENDIGIODA] [nvarchar] (15) NULL, [SONODA] [nvarchar] (15) NULL,
  [SONFIYAT] [decimal] (19, 4) NULL, [SONGELIS] [datetime] NULL, [GELISSAYISI] [smallint] NULL,
  [GECELEMESAYISI] [smallint] NULL, [IPTALSAYISI] [smallint] NULL, [NOSHOWSAYISI] [smallint] NULL,
  [GELIR] [decimal] (19, 4) NULL, [KARALISTE] [bit] NULL, [LISTESEBEB] [nvarchar] (50) NULL,
  [NOTLAR] [nvarchar] (200) NULL, [EK1] [nvarchar] (30) NULL, [EK2] [nvarchar] (30) NULL,
  [KOLDYER] [nvarchar] (30) NULL, [KOLDNO] [nvarchar] (30) NULL, [VERNO] [nvarchar] (30) NULL,
  [MUHKODU] [nvarchar] (40) NULL, [VATNO] [nvarchar] (15) NULL, [ANNEADI] [nvarchar] (15) NULL,
  [EVLILIKT] [datetime] NULL, [KUNVAN] [nvarchar] (15) NULL, [MHALI] [nvarchar] (5) NULL,
  [NKOIL] [nvarchar] (50) NULL, [NKOILCE] [nvarchar] (50) NULL, [NKOMAHALLE] [nvarchar] (50) NULL,
  [NCILT] [nvarchar] (15) NULL, [NAILESIRA] [nvarchar] (15) NULL, [NSIRANO] [nvarchar] (15) NULL,
  [ISI] [nvarchar] (80) NULL, [PLAKANO] [nvarchar] (50) NULL, [CARIID] [int] NULL,
  [FUNVAN] [nvarchar] (150) NULL, [FADRES1] [nvarchar] (150) NULL, [FADRES2] [nvarchar] (150) NULL,
  [COCUK2] [nvarchar] (50) NULL, [CCK1YAS] [int] NULL, [CCK2YAS] [int] NULL,
  [KARTNO] [nvarchar] (25) NULL, [KARTTURU] [nvarchar] (25) NULL, [INDORAN] [float] NULL,
  [GUPCODE] [nvarchar] (50) NULL, [TEL3] [nvarchar] (50) NULL, [TEL4] [nvarchar] (50) NULL,
  [REFERANS] [nvarchar] (50) NULL, [AKTARIM] [bit] NULL, [AKTARILAN] [nvarchar] (50) NULL,
  [EK3] [int] NULL, [NOTLAR2] [ntext] NULL, [PKLC] [int] NULL, [KIMLIKON] [nvarchar] (150) NULL,
  [KIMLIKARKA] [nvarchar] (150) NULL, [SORUNLU] [bit] NULL, [SORUNLUSEBEP] [nvarchar] (100) NULL,
  [EGITIM] [nvarchar] (50) NULL, [SPORDALLARI] [nvarchar] (100) NULL, [REZYAPAN] [int] NULL,
  [FITNESSUYE] [bit] NULL, [INDID] [int] NULL, [DEREVOZIRA] [smallint] NULL,
  [VERILISTARIHI] [datetime] NULL, [VERILISNEDENI] [nvarchar] (20) NULL,
  [ISALANKODU] [nvarchar] (20) NULL, [ISULKE] [nvarchar] (20) NULL, [COCUK3] [nvarchar] (20) NULL,
  [COCUK4] [nvarchar] (20) NULL, [VIPREFERANS] [nvarchar] (20) NULL,
  [ISADRES1] [nvarchar] (80) NULL, [ISADRES2] [nvarchar] (80) NULL, [ISSEHIR] [nvarchar] (30) NULL,
  [ISDURUMU] [nvarchar] (50) NULL, [EKLEYENID] [int] NULL, [EKLEMETARIH] [datetime] NULL,
  [EKISTEKLERI] [nvarchar] (200) NULL, [STDUSERID] [int] NULL
)
GO
CREATE INDEX [IX_MISAFIR_CARIID] ON [dbo].[MISAFIR] ([CARIID])
GO
CREATE INDEX [IX_MISAFIR_VATNO] ON [dbo].[MISAFIR] ([VATNO])
GO
CREATE INDEX [IX_MISAFIR_DEREVOZIRA] ON [dbo].[MISAFIR] ([DEREVOZIRA])
GO
CREATE INDEX [IX_MISAFIR_AD] ON [dbo].[MISAFIR] ([AD], [SOYAD])
GO
CREATE TABLE [dbo].[STDUSERS] (
  [ID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [NAME] [nvarchar] (100) NULL,
  [CODE] [nvarchar] (20) NULL, [PASSWORD] [nvarchar] (200) NULL, [GROUPID] [int] NULL,
  [LANG] [nvarchar] (5) NULL, [STATUS] [int] NULL, [EMAIL] [nvarchar] (50) NULL
)
GO

-- Rooms, the calendar and the front office's reservation days
CREATE TABLE [dbo].[ODALAR] (
  [ODANO] [nvarchar] (15) NOT NULL PRIMARY KEY, [ODATIPI] [nvarchar] (15) NULL, [BLOK] [int] NULL,
  [KAT] [smallint] NULL, [BINA] [nvarchar] (15) NULL, [KONUMU] [nvarchar] (15) NULL,
  [MANZARA] [nvarchar] (15) NULL, [YATAKTIPI] [nvarchar] (15) NULL, [X1] [int] NULL,
  [Y1] [int] NULL, [DAIRENO] [int] NULL, [DTBLOKE] [int] NULL
)
GO
CREATE INDEX [IX_ODALAR_ODATIPI] ON [dbo].[ODALAR] ([ODATIPI])
GO
CREATE TABLE [dbo].[TAKVIM] (
  [TARIH] [datetime] NOT NULL PRIMARY KEY
)
GO
CREATE TABLE [dbo].[FO_RESDAYS] (
  [RESDAYID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [KNO] [int] NULL,
  [ODANO] [nvarchar] (15) NULL, [TARIH] [datetime] NULL, [YIL] [int] NULL, [HAFTA] [int] NULL,
  [ODA] [int] NULL
)
GO
CREATE INDEX [IX_FO_RESDAYS_ODANO] ON [dbo].[FO_RESDAYS] ([ODANO], [YIL], [HAFTA])
GO
CREATE INDEX [IX_FO_RESDAYS_KNO] ON [dbo].[FO_RESDAYS] ([KNO])
GO
CREATE TABLE [dbo].[DTKONTRAT] (
  [KONTRATID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [APARTNO] [nvarchar] (15) NULL,
  [HAFTANO] [int] NULL, [DURUM] [int] NULL, [IPTAL] [int] NULL, [REZKNO] [int] NULL
)
GO
CREATE INDEX [IX_DTKONTRAT_APARTNO] ON [dbo].[DTKONTRAT] ([APARTNO])
GO
CREATE INDEX [IX_DTKONTRAT_REZKNO] ON [dbo].[DTKONTRAT] ([REZKNO])
GO

-- Current accounts: KPM_CARI is the table, CARI a view of the same rows
CREATE TABLE [dbo].[KPM_CARI] (
  [CARIID] [int] NOT NULL PRIMARY KEY, [KODU] [nvarchar] (20) NULL, [TIP] [nvarchar] (15) NULL,
  [UNVANI] [nvarchar] (100) NULL, [ADRES1] [nvarchar] (100) NULL, [ADRES2] [nvarchar] (100) NULL,
  [SEHIR] [nvarchar] (30) NULL, [PKODU] [nvarchar] (20) NULL, [ULKE] [nvarchar] (20) NULL,
  [VD] [nvarchar] (20) NULL, [VDNO] [nvarchar] (20) NULL, [EMAIL] [nvarchar] (50) NULL,
  [WEB] [nvarchar] (50) NULL, [YETKILI] [nvarchar] (50) NULL, [TEL1] [nvarchar] (30) NULL,
  [TEL2] [nvarchar] (30) NULL, [FAX] [nvarchar] (20) NULL, [GSM] [nvarchar] (20) NULL,
  [AFIYATNO] [smallint] NULL, [STDIND] [float] NULL, [VADEGUN] [int] NULL, [GFAIZ] [float] NULL,
  [FKODU] [int] NULL, [HESAPID] [int] NULL, [NOTLAR] [nvarchar] (500) NULL,
  [DOVIZ] [nvarchar] (5) NULL, [CGRUBU] [nvarchar] (15) NULL, [INDORAN] [float] NULL,
  [ASIMORAN] [float] NULL, [TCKIMLIKNO] [nvarchar] (20) NULL, [GRUBU] [nvarchar] (15) NULL,
  [STATUSU] [nvarchar] (20) NULL
)
GO
CREATE INDEX [IX_KPM_CARI_TIP] ON [dbo].[KPM_CARI] ([TIP])
GO
CREATE INDEX [IX_KPM_CARI_KODU] ON [dbo].[KPM_CARI] ([KODU])
GO
CREATE INDEX [IX_KPM_CARI_UNVANI] ON [dbo].[KPM_CARI] ([UNVANI])
GO

-- Invoices
CREATE TABLE [dbo].[FATURA] (
  [FATID] [int] NOT NULL PRIMARY KEY, [SUBEID] [int] NULL, [FIPTAL] [smallint] NULL,
  [TARIH] [datetime] NULL, [SAAT] [datetime] NULL, [TUR] [smallint] NULL,
  [FATGRUP] [nvarchar] (15) NULL, [FATNO] [nvarchar] (20) NULL, [VADE] [datetime] NULL,
  [ACIKLAMA] [nvarchar] (250) NULL, [CARIID] [int] NULL, [SIND] [decimal] (19, 4) NULL,
  [TOPLAM] [decimal] (19, 4) NULL, [KDV] [decimal] (19, 4) NULL, [GTOPLAM] [decimal] (19, 4) NULL,
  [ADRES1] [nvarchar] (100) NULL, [ADRES2] [nvarchar] (100) NULL, [ADRES3] [nvarchar] (100) NULL,
  [VD] [nvarchar] (20) NULL, [VDNO] [nvarchar] (20) NULL, [UNVANI] [nvarchar] (100) NULL,
  [OZELKOD1] [nvarchar] (20) NULL, [OZELKOD2] [nvarchar] (20) NULL,
  [OZELKOD3] [nvarchar] (20) NULL, [IRSALIYE] [bit] NULL, [TURADI] [nvarchar] (15) NULL,
  [IND1] [decimal] (19, 4) NULL, [IND2] [decimal] (19, 4) NULL, [IND3] [decimal] (19, 4) NULL,
  [EK1] [decimal] (19, 4) NULL, [EK2] [decimal] (19, 4) NULL, [EK3] [decimal] (19, 4) NULL,
  [INDORAN1] [float] NULL, [INDORAN2] [float] NULL, [INDORAN3] [float] NULL,
  [EKORAN1] [float] NULL, [EKORAN2] [float] NULL, [EKORAN3] [float] NULL,
  [DOVIZKODU] [nvarchar] (5) NULL, [DOVIZKURU] [float] NULL, [DOVIZTUTAR] [decimal] (19, 4) NULL,
  [CARIID2] [int] NULL, [MODUL] [smallint] NULL, [SATISTID] [int] NULL, [BAYIID] [int] NULL,
  [DEPOID] [int] NULL, [MASMERID] [int] NULL, [KAPANAN] [decimal] (19, 4) NULL,
  [MFATID] [int] NULL, [AKTARILDI] [int] NULL, [USERID] [int] NULL, [FDIZAYNID] [int] NULL,
  [KTARIH] [datetime] NULL
)
GO
CREATE INDEX [IX_FATURA_CARIID] ON [dbo].[FATURA] ([CARIID], [TARIH])
GO
CREATE INDEX [IX_FATURA_TARIH] ON [dbo].[FATURA] ([TARIH])
GO
CREATE TABLE [dbo].[FATISL] (
  [FATISLID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [FATID] [int] NULL, [STOKID] [int] NULL,
  [ACIKLAMA] [nvarchar] (200) NULL, [ADET] [float] NULL, [BFIYAT] [decimal] (19, 4) NULL,
  [SATIRIND] [float] NULL, [SATIRIND2] [float] NULL, [FBIRIM] [nvarchar] (50) NULL,
  [FADET] [float] NULL, [FBFIYAT] [decimal] (19, 4) NULL, [HESAPID] [int] NULL, [KDV] [float] NULL,
  [ARATOPLAM] [decimal] (19, 4) NULL, [HTESTID] [int] NULL, [SATISTID] [int] NULL,
  [DOVIZKODU] [nvarchar] (5) NULL, [DOVIZKURU] [float] NULL,
  CONSTRAINT [FK_FATISL_FATURA] FOREIGN KEY ([FATID])
    REFERENCES [FATURA] ([FATID]) ON DELETE CASCADE
)
GO
CREATE INDEX [IX_FATISL_FATID] ON [dbo].[FATISL] ([FATID])
GO
CREATE TABLE [dbo].[HTETKIKKART] (
  [HTETKIKKARTID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [DOSYATIPI] [int] NULL,
  [FATID] [int] NULL
)
GO
CREATE INDEX [IX_HTETKIKKART_FATID] ON [dbo].[HTETKIKKART] ([FATID])
GO

-- Contracts and the timeshare tables (the program also creates these when missing)
CREATE TABLE [dbo].[DTKONTRAT2] (
  [KONTRATID] [int] NOT NULL PRIMARY KEY, [UYEID] [int] NULL, [KONTRATNO] [nvarchar] (50) NULL,
  [KONTRATTARIH] [datetime] NULL, [SATICIID] [int] NULL, [SATISFIYAT] [decimal] (19, 4) NULL,
  [TAKSITSAYI] [int] NULL, [SATISDOVIZ] [nvarchar] (5) NULL, [ACENTAID] [int] NULL,
  [ACKOMORAN] [float] NULL, [ACKOMTUTAR] [decimal] (19, 4) NULL, [FATID] [int] NULL,
  [IPTALACIKLAMASI] [nvarchar] (200) NULL, [RCIUYE] [smallint] NULL,
  [RCIBASLANGIC] [datetime] NULL, [RCIBITIS] [datetime] NULL, [ACIKLAMA] [nvarchar] (250) NULL,
  [KONTRATBITISTARIH] [datetime] NULL, [DOSYANO] [nvarchar] (50) NULL, [DURUMID] [int] NULL,
  [GKOR] [int] NULL, [GKORYRD] [int] NULL, [PROKOR] [int] NULL, [YONKUR] [int] NULL,
  [LIDDAN] [int] NULL, [YONDAN] [int] NULL, [ILSATMUD] [int] NULL, [BOLMUD] [int] NULL,
  [BOLKOR] [int] NULL, [KOR] [int] NULL, [DANISMAN] [int] NULL, [ASISTAN] [int] NULL,
  [BLOK] [int] NULL, [KAT] [int] NULL, [DAIRENO] [int] NULL, [ODANO] [nvarchar] (15) NULL,
  [IPTAL] [int] NULL, [GIRISONAYI] [int] NULL, [MUHASEBEONAYI] [int] NULL, [PRIMONAYI] [int] NULL,
  [TAPUONAYI] [int] NULL, [HASARLI] [int] NULL, [SENET] [int] NULL, [BORCLU] [int] NULL,
  [TAPU] [int] NULL, [KILIT] [int] NULL, [MAILORDER] [int] NULL, [BORCISLEM] [int] NULL,
  [ASL] [int] NULL, [SENETBANKA] [int] NULL, [SENETKILIT] [int] NULL, [VEKALET] [int] NULL,
  [VEKALETNO] [nvarchar] (50) NULL, [DTODATIPID] [int] NULL, [PRIMKATEGORIID] [int] NULL,
  [KYAPANID] [int] NULL, [KTARIHI] [datetime] NULL, [SIRKETID] [int] NULL, [EKLEYEN] [int] NULL,
  [ISLEMONAY] [int] NULL, [DTODATIP] [int] NULL,
  CONSTRAINT [FK_DTKONTRAT2_MISAFIR] FOREIGN KEY ([UYEID])
    REFERENCES [MISAFIR] ([MID])
)
GO
CREATE INDEX [IX_DTKONTRAT2_UYEID] ON [dbo].[DTKONTRAT2] ([UYEID])
GO
CREATE INDEX [IX_DTKONTRAT2_SATICIID] ON [dbo].[DTKONTRAT2] ([SATICIID])
GO
CREATE INDEX [IX_DTKONTRAT2_ODANO] ON [dbo].[DTKONTRAT2] ([ODANO])
GO
CREATE INDEX [IX_DTKONTRAT2_KONTRATTARIH] ON [dbo].[DTKONTRAT2] ([KONTRATTARIH])
GO
CREATE TABLE [dbo].[DTARACLAR] (
  [ID] [int] NOT NULL PRIMARY KEY, [TARIH] [datetime] NULL, [KOR] [int] NULL,
  [DANISMAN] [int] NULL, [PLAKA] [nvarchar] (50) NULL, [FIS] [int] NULL,
  [TUR] [nvarchar] (50) NULL, [TUTAR] [decimal] (19, 4) NULL, [ODEMEDURUMU] [int] NULL,
  [MISAFIRSAYISI] [int] NULL, [SOZLESMESAYISI] [int] NULL, [KAHVALTI] [int] NULL,
  [YEMEK] [int] NULL, [ILI] [nvarchar] (50) NULL, [ILCESI] [nvarchar] (50) NULL,
  [SOFOR] [nvarchar] (50) NULL, [YOLCU] [int] NULL
)
GO
CREATE TABLE [dbo].[DTKONTRATODEMEPLAN] (
  [PLANID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [KONTRATID] [int] NULL, [TURU] [int] NULL,
  [TARIH] [datetime] NULL, [TAKSIT] [int] NULL, [TUTAR] [decimal] (19, 4) NULL,
  [DOVIZ] [nvarchar] (5) NULL, [KUR] [float] NULL, [KASAID] [int] NULL,
  [ACIKLAMA] [nvarchar] (50) NULL,
  CONSTRAINT [FK_DTKONTRATODEMEPLAN_DTKONTRAT2] FOREIGN KEY ([KONTRATID])
    REFERENCES [DTKONTRAT2] ([KONTRATID]) ON DELETE CASCADE
)
GO
CREATE INDEX [IX_DTKONTRATODEMEPLAN_KONTRATID] ON [dbo].[DTKONTRATODEMEPLAN] ([KONTRATID])
GO
CREATE TABLE [dbo].[DTKONTRATNOTLAR] (
  [ID] [int] NOT NULL PRIMARY KEY, [SIRKETID] [int] NULL, [KONTRATID] [int] NULL,
  [EKLEYENID] [int] NULL, [TARIH] [datetime] NULL, [MESAJ] [ntext] NULL,
  CONSTRAINT [FK_DTKONTRATNOTLAR_DTKONTRAT2] FOREIGN KEY ([KONTRATID])
    REFERENCES [DTKONTRAT2] ([KONTRATID]) ON DELETE CASCADE
)
GO
CREATE INDEX [IX_DTKONTRATNOTLAR_KONTRATID] ON [dbo].[DTKONTRATNOTLAR] ([KONTRATID])
GO
CREATE TABLE [dbo].[DTKONTRATDURUM] (
  [DURUMID] [int] NOT NULL PRIMARY KEY, [DURUM] [nvarchar] (15) NULL
)
GO
CREATE TABLE [dbo].[DTULKE] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL
)
GO
CREATE TABLE [dbo].[DTILLER] (
  [ID] [int] NOT NULL PRIMARY KEY, [PLAKA] [int] NULL, [ADI] [nvarchar] (50) NULL,
  [ULKEID] [int] NULL
)
GO
CREATE TABLE [dbo].[DTILCELER] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL, [ILID] [int] NULL
)
GO
CREATE TABLE [dbo].[DTMAHALLELER] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL, [ILCEID] [int] NULL,
  [ILID] [int] NULL
)
GO
CREATE TABLE [dbo].[DTILETISIM] (
  [ID] [int] NOT NULL PRIMARY KEY, [TARIH] [datetime] NULL, [DEPARTMAN] [nvarchar] (50) NULL,
  [TEMSILCI] [nvarchar] (50) NULL, [ADI] [nvarchar] (150) NULL, [TELEFON] [nvarchar] (50) NULL,
  [KONU] [nvarchar] (250) NULL, [ICERIK] [ntext] NULL, [SILME] [int] NULL,
  [IPADRES] [nvarchar] (150) NULL
)
GO
CREATE TABLE [dbo].[DTPRIMLER] (
  [ID] [int] NOT NULL PRIMARY KEY, [GOREVI] [int] NULL, [DTODATIPID] [int] NULL,
  [SIRKETID] [int] NOT NULL, [PRIM] [float] NULL, [LIMITI] [decimal] (19, 4) NULL
)
GO
CREATE TABLE [dbo].[DTODATIP] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL,
  [PESINFIYATI] [decimal] (19, 4) NULL, [TAKSITLIFIYATI] [decimal] (19, 4) NULL,
  [SIRKETID] [int] NULL, [PESINAT] [decimal] (19, 4) NULL, [HISSESAYI] [int] NULL,
  [PRIM] [float] NULL, [ODATIP] [nvarchar] (15) NULL
)
GO
CREATE INDEX [IX_DTODATIP_ODATIP] ON [dbo].[DTODATIP] ([ODATIP])
GO
CREATE TABLE [dbo].[DTGOREVLER] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL, [TUR] [int] NULL, [SIRA] [int] NULL
)
GO
CREATE TABLE [dbo].[DTPRIMKATEGORI] (
  [ID] [int] NOT NULL PRIMARY KEY, [ADI] [nvarchar] (50) NULL, [AKTIF] [int] NULL,
  [OZEL] [int] NULL
)
GO
CREATE TABLE [dbo].[DTPERSONEL] (
  [ID] [int] NOT NULL PRIMARY KEY, [AD] [nvarchar] (50) NULL, [SOYAD] [nvarchar] (50) NULL,
  [BABAADI] [nvarchar] (50) NULL, [MEDENIDURUM] [nvarchar] (15) NULL, [ESADI] [nvarchar] (50) NULL,
  [COCUKSAYISI] [int] NULL, [DOGUMTARIHI] [datetime] NULL, [EVLILIKTARIHI] [datetime] NULL,
  [TCKIMLIKNO] [nvarchar] (11) NULL, [ADRES] [ntext] NULL, [EVTEL] [nvarchar] (50) NULL,
  [CEPTEL1] [nvarchar] (50) NULL, [CEPTEL2] [nvarchar] (50) NULL, [CEPTEL33] [nvarchar] (50) NULL,
  [EMAIL] [nvarchar] (50) NULL, [BANKAHESAPNO] [nvarchar] (50) NULL,
  [BANKASUBE] [nvarchar] (50) NULL, [SUBEKODU] [nvarchar] (50) NULL, [IBAN] [nvarchar] (50) NULL,
  [FOTOGRAF] [nvarchar] (250) NULL, [NUFUSCUZDANI] [nvarchar] (50) NULL, [YETKI] [int] NULL,
  [USERNAME] [nvarchar] (50) NULL, [PASS] [nvarchar] (200) NULL, [NUFUSSERI] [nvarchar] (50) NULL,
  [NUFUSSERINO] [nvarchar] (50) NULL, [ANNEADI] [nvarchar] (50) NULL,
  [DOGUMYERI] [nvarchar] (50) NULL, [NUFUSKAYITILI] [nvarchar] (50) NULL,
  [NUFUSKAYITILCE] [nvarchar] (50) NULL, [NUFUSKAYITMAHALLE] [nvarchar] (50) NULL,
  [NUFUSCILTNO] [nvarchar] (50) NULL, [NUFUSAILESIRANO] [nvarchar] (50) NULL,
  [NUFUSSIRANO] [nvarchar] (50) NULL, [KOD] [int] NULL, [BAGLIOLDUGU] [int] NULL,
  [GOREVI] [int] NULL, [PROGRAM] [int] NULL, [GKOR] [int] NULL, [KOR] [int] NULL,
  [BOLKOR] [int] NULL, [BOLMUD] [int] NULL, [ILSATMUD] [int] NULL, [YONDAN] [int] NULL,
  [LIDDAN] [int] NULL, [DANISMAN] [int] NULL, [ASISTANDANISMAN] [int] NULL, [KANGRUBU] [int] NULL,
  [ULKE] [nvarchar] (50) NULL, [VERILISTARIHI] [nvarchar] (50) NULL, [BIRIM] [int] NULL,
  [PASIF] [int] NULL, [ONAY] [int] NULL, [TARIH] [datetime] NULL, [GIRIS] [int] NULL,
  [KARTNO] [nvarchar] (50) NULL, [PUANI] [int] NULL, [ALDIGI] [int] NULL, [CEZASI] [int] NULL,
  [GKORYRD] [int] NULL, [PROKOR] [int] NULL, [YONKUR] [int] NULL, [PUAN1] [int] NULL,
  [PUAN2] [int] NULL, [PUAN3] [int] NULL, [PUAN4] [int] NULL, [PUAN5] [int] NULL,
  [PUAN6] [int] NULL, [PUAN7] [int] NULL, [PUAN8] [int] NULL, [PUANTOPLAM] [int] NULL,
  [CARIID] [int] NULL, [STDUSERID] [int] NULL
)
GO

-- Account movements; planned rows have GERCEKLESTI = 0
CREATE TABLE [dbo].[CARIISL] (
  [CARIISLID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [CARIID] [int] NULL,
  [CARIID2] [int] NULL, [TARIH] [datetime] NULL, [ILKTARIH] [datetime] NULL,
  [VADE] [datetime] NULL, [ACIKLAMA] [nvarchar] (100) NULL, [EVRAKNO] [nvarchar] (20) NULL,
  [ISLTUR] [nvarchar] (20) NULL, [BORC] [decimal] (19, 4) NULL, [ALACAK] [decimal] (19, 4) NULL,
  [DBORC] [decimal] (19, 4) NULL, [DALACAK] [decimal] (19, 4) NULL, [DOVIZ] [nvarchar] (5) NULL,
  [FATCOUNTER] [int] NULL, [ISLEMNO] [int] NULL, [DURUM] [int] NULL, [KTARIH] [datetime] NULL,
  [KYAPAN] [nvarchar] (15) NULL, [OZELKOD] [nvarchar] (15) NULL, [MASMERID] [int] NULL,
  [SUBEID] [int] NULL, [GERCEKLESTI] [int] NULL, [MODUL] [smallint] NULL, [KONTRATID] [int] NULL,
  [ISIM] [nvarchar] (100) NULL, [KYAPANID] [int] NULL, [BANKAID] [int] NULL, [KASAID] [int] NULL,
  [BORDROID] [int] NULL, [KAPANAN] [decimal] (19, 4) NULL, [ODEMEID] [int] NULL,
  [MUHFC] [int] NULL, [SKODU] [nvarchar] (20) NULL, [GKODU] [nvarchar] (20) NULL,
  [GGRUBU] [nvarchar] (20) NULL,
  CONSTRAINT [FK_CARIISL_DTKONTRAT2] FOREIGN KEY ([KONTRATID])
    REFERENCES [DTKONTRAT2] ([KONTRATID])
)
GO
CREATE INDEX [IX_CARIISL_CARIID] ON [dbo].[CARIISL] ([CARIID], [TARIH])
GO
CREATE INDEX [IX_CARIISL_CARIID2] ON [dbo].[CARIISL] ([CARIID2], [TARIH])
GO
CREATE INDEX [IX_CARIISL_TARIH] ON [dbo].[CARIISL] ([TARIH])
GO
CREATE INDEX [IX_CARIISL_KONTRATID] ON [dbo].[CARIISL] ([KONTRATID])
GO
CREATE INDEX [IX_CARIISL_FATCOUNTER] ON [dbo].[CARIISL] ([FATCOUNTER])
GO
CREATE TABLE [dbo].[CARIISLYEDEK] (
  [CARIISLYEDEKID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY, [CARIID] [int] NULL,
  [TARIH] [datetime] NULL, [VADE] [datetime] NULL, [ACIKLAMA] [nvarchar] (100) NULL,
  [EVRAKNO] [nvarchar] (20) NULL, [ISLTUR] [nvarchar] (20) NULL, [BORC] [decimal] (19, 4) NULL,
  [ALACAK] [decimal] (19, 4) NULL, [DBORC] [decimal] (19, 4) NULL,
  [DALACAK] [decimal] (19, 4) NULL, [DOVIZ] [nvarchar] (5) NULL, [FATCOUNTER] [int] NULL,
  [BANKAID] [int] NULL, [KASAID] [int] NULL, [BORDROID] [int] NULL,
  [KAPANAN] [decimal] (19, 4) NULL, [ODEMEID] [int] NULL, [CARIID2] [int] NULL,
  [ISLEMNO] [int] NULL, [DURUM] [int] NULL, [KTARIH] [datetime] NULL,
  [KYAPAN] [nvarchar] (15) NULL, [MUHFC] [int] NULL, [OZELKOD] [nvarchar] (15) NULL,
  [SKODU] [nvarchar] (20) NULL, [GKODU] [nvarchar] (20) NULL, [GGRUBU] [nvarchar] (20) NULL
)
GO
CREATE INDEX [IX_CARIISLYEDEK_CARIID] ON [dbo].[CARIISLYEDEK] ([CARIID])
GO

-- Views of the shared tables
CREATE VIEW [dbo].[CARI] AS
SELECT * FROM [dbo].[KPM_CARI]
GO
CREATE VIEW [dbo].[QFO_RESDAYSIO] AS
SELECT ODANO, YIL, HAFTA, ODA, KNO, TARIH FROM [dbo].[FO_RESDAYS]
GO

-- QKPM_CARIISLEM: one list of account movements and invoices, the statement of every account.
-- Rules (the payment, planning and statement code rely on them):
--  1. A CARIISL row appears on its CARIID side as stored: ISLEMTURU 'CARIISL', KAYNAK 'CARIISL'.
--  2. A CARIISL row with a counter account (CARIID2 not NULL and not 0) appears a second time on
--     the CARIID2 side: CARIID and CARIID2 (with code, title and kind) change places, BORC and
--     ALACAK (and DBORC and DALACAK) change places; ISLEMTURU 'CARIISL2', KAYNAK 'CARIISL'.
--     CARIISLID is the movement's own id on both sides.
--  3. An invoice not cancelled (FIPTAL not 1) appears once on its CARIID: ISLEMTURU, KAYNAK and
--     ISLTUR 'FATURA', FATCOUNTER = FATID, CARIISLID = -FATID (never a movement id), EVRAKNO =
--     FATNO, GERCEKLESTI 1. A sale (any TUR but 1) has BORC = GTOPLAM; a purchase (TUR 1) has
--     ALACAK = GTOPLAM.
--  4. Amounts are never NULL (a missing amount counts 0) and ISLTUR is never NULL (''), so that
--     SUM(BORC-ALACAK) and ISLTUR<>'FATURA' count every row.
--  5. BABSNET = BORC - ALACAK; ODENEN = KAPANAN; GIRISCIKIS 'GIRIS' when BORC > 0, else 'CIKIS'.
--  6. KAYITID and YON name a row once: KAYITID is the id of the row's source (CARIISLID, or FATID
--     for an invoice), YON its side (0 the movement's own account, 1 its counter account,
--     2 an invoice). A statement is ordered by TARIH, KAYITID, YON.
CREATE VIEW [dbo].[QKPM_CARIISLEM] AS
SELECT 'CARIISL' AS ISLEMTURU, 'CARIISL' AS KAYNAK, 'HAREKET' AS ISLEM, NULL AS CIGRUPID,
  NULL AS GRUPID, C.CGRUBU AS GRUPADI, I.CARIID, C.KODU AS CARIKODU, C.UNVANI AS CARIUNVANI,
  C.TIP AS CARITIP, C.CGRUBU, I.CARIID2, C2.KODU AS CARIKODU2, C2.UNVANI AS CARIUNVANI2,
  C2.TIP AS CARITIP2, I.TARIH, I.CARIISLID, I.VADE, I.ACIKLAMA, I.EVRAKNO,
  COALESCE(I.ISLTUR, '') AS ISLTUR, COALESCE(I.BORC, 0) AS BORC, COALESCE(I.ALACAK, 0) AS ALACAK,
  COALESCE(I.DBORC, 0) AS DBORC, COALESCE(I.DALACAK, 0) AS DALACAK, I.DOVIZ, I.FATCOUNTER,
  COALESCE(I.BORC, 0) - COALESCE(I.ALACAK, 0) AS BABSNET, I.BORDROID, I.KAPANAN, I.ODEMEID,
  I.SUBEID, S.SUBEKODU, S.SUBEADI, I.OZELKOD, NULL AS OZELKOD2, I.DURUM, I.KAPANAN AS ODENEN,
  I.MUHFC, NULL AS FISNO, I.MASMERID, NULL AS MMKODU, NULL AS MASMERADI, I.GERCEKLESTI,
  I.ISLEMNO, I.KYAPAN, I.KTARIH, I.ILKTARIH, NULL AS SAAT, I.MODUL,
  CASE WHEN COALESCE(I.BORC, 0) > 0 THEN 'GIRIS' ELSE 'CIKIS' END AS GIRISCIKIS,
  I.CARIISLID AS KAYITID, 0 AS YON
FROM CARIISL I
  LEFT JOIN KPM_CARI C ON C.CARIID = I.CARIID
  LEFT JOIN KPM_CARI C2 ON C2.CARIID = I.CARIID2
  LEFT JOIN SUBELER S ON S.SUBEID = I.SUBEID
UNION ALL
SELECT 'CARIISL2', 'CARIISL', 'KARSI HAREKET', NULL, NULL, C2.CGRUBU, I.CARIID2, C2.KODU,
  C2.UNVANI, C2.TIP, C2.CGRUBU, I.CARIID, C.KODU, C.UNVANI, C.TIP, I.TARIH, I.CARIISLID, I.VADE,
  I.ACIKLAMA, I.EVRAKNO, COALESCE(I.ISLTUR, ''), COALESCE(I.ALACAK, 0), COALESCE(I.BORC, 0),
  COALESCE(I.DALACAK, 0), COALESCE(I.DBORC, 0), I.DOVIZ, I.FATCOUNTER,
  COALESCE(I.ALACAK, 0) - COALESCE(I.BORC, 0), I.BORDROID, I.KAPANAN, I.ODEMEID, I.SUBEID,
  S.SUBEKODU, S.SUBEADI, I.OZELKOD, NULL, I.DURUM, I.KAPANAN, I.MUHFC, NULL, I.MASMERID, NULL,
  NULL, I.GERCEKLESTI, I.ISLEMNO, I.KYAPAN, I.KTARIH, I.ILKTARIH, NULL, I.MODUL,
  CASE WHEN COALESCE(I.ALACAK, 0) > 0 THEN 'GIRIS' ELSE 'CIKIS' END, I.CARIISLID, 1
FROM CARIISL I
  LEFT JOIN KPM_CARI C ON C.CARIID = I.CARIID
  LEFT JOIN KPM_CARI C2 ON C2.CARIID = I.CARIID2
  LEFT JOIN SUBELER S ON S.SUBEID = I.SUBEID
WHERE I.CARIID2 IS NOT NULL AND I.CARIID2 <> 0
UNION ALL
SELECT 'FATURA', 'FATURA', COALESCE(F.TURADI, 'FATURA'), NULL, NULL, C.CGRUBU, F.CARIID, C.KODU,
  C.UNVANI, C.TIP, C.CGRUBU, F.CARIID2, C2.KODU, C2.UNVANI, C2.TIP, F.TARIH, -F.FATID, F.VADE,
  F.ACIKLAMA, F.FATNO, 'FATURA',
  CASE WHEN F.TUR = 1 THEN 0 ELSE COALESCE(F.GTOPLAM, 0) END,
  CASE WHEN F.TUR = 1 THEN COALESCE(F.GTOPLAM, 0) ELSE 0 END,
  CASE WHEN F.TUR = 1 THEN 0 ELSE COALESCE(F.DOVIZTUTAR, F.GTOPLAM, 0) END,
  CASE WHEN F.TUR = 1 THEN COALESCE(F.DOVIZTUTAR, F.GTOPLAM, 0) ELSE 0 END,
  F.DOVIZKODU, F.FATID,
  CASE WHEN F.TUR = 1 THEN -COALESCE(F.GTOPLAM, 0) ELSE COALESCE(F.GTOPLAM, 0) END,
  NULL, F.KAPANAN, NULL, F.SUBEID, S.SUBEKODU, S.SUBEADI, F.OZELKOD1, F.OZELKOD2, NULL,
  F.KAPANAN, NULL, NULL, F.MASMERID, NULL, NULL, 1, NULL, NULL, F.KTARIH, F.TARIH,
  CONVERT(CHAR(5), F.SAAT, 108), F.MODUL,
  CASE WHEN F.TUR = 1 THEN 'CIKIS' ELSE 'GIRIS' END, F.FATID, 2
FROM FATURA F
  LEFT JOIN KPM_CARI C ON C.CARIID = F.CARIID
  LEFT JOIN KPM_CARI C2 ON C2.CARIID = F.CARIID2
  LEFT JOIN SUBELER S ON S.SUBEID = F.SUBEID
WHERE COALESCE(F.FIPTAL, 0) <> 1
GO

-- Reference rows of a new office: branch 1, the local currency, the contract statuses and
-- the calendar days of the weekly analyses
INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (1, 'MERKEZ', 'MERKEZ')
GO
INSERT INTO DOVIZ (KODU, ADI) VALUES ('TL', 'TURK LIRASI')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (0, N'SATIŞ')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (1, N'TAMAMLANDI')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (2, N'AVUKATTA')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (-1, N'İPTAL')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (-2, N'TEKLİF')
GO
INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) VALUES (-3, N'BEKLEMEDE')
GO
WITH GUN(D) AS (SELECT CAST('20000101' AS DATETIME) UNION ALL
  SELECT DATEADD(day, 1, D) FROM GUN WHERE D < '20491231')
INSERT INTO TAKVIM (TARIH) SELECT D FROM GUN OPTION (MAXRECURSION 0)
GO
