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
