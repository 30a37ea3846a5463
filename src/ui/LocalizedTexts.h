#pragma once

#include <QLocale>
#include <QString>

// The program's text table, entries 1 to 12 (image keys) and from 1001 on, in English and in
// Brazilian Portuguese. Every lookup takes the user's language at that moment.
namespace LocalizedTexts {

enum Language { English = 1033, BrazilianPortuguese = 1046 };

// Portuguese users get the Portuguese texts (any variant of the language), everyone else English.
Language languageFor(const QLocale& locale);
Language currentLanguage();

// The entries of the table the program shows (1 to 12 are the picture names, read in a loop).
enum TextId : int {
    New = 1001,
    Open = 1002,
    Save = 1003,
    Exit = 1004,
    FileMenu = 1005,
    BuildSelected = 1006,
    BuildAll = 1007,
    ActionsMenu = 1008,
    HelpMenu = 1009,
    About = 1010,
    Legend = 1011,
    AddProjects = 1012,
    DeleteProject = 1013,
    AddFolder = 1014,
    MoveUp = 1015,
    MoveDown = 1016,
    Configuration = 1017,
    WindowTitle = 1018,
    ResultTitle = 1019,
    LanguageDetected = 1020,
    Cancel = 1021,
    SearchingFolders = 1022,
    AddingProjects = 1023,
    ListFilter = 1024,
    Analysing = 1025,
    Compiling = 1026,
    TryAgain = 1027,
    SaveAs = 1028,
    LogBusy = 1029,
    Stop = 1030,
    BuildThisProject = 1031,
    BuildSummary = 1032,
    ShowLastResult = 1033,
    NoResultYet = 1034,
    StopTip = 1035,
    SortByBuildOrder = 1040,
    ReferenceCycle = 1041,
    DuplicateOutput = 1042,
    CheckAll = 1050,
    UncheckAll = 1051,
    CheckStale = 1052,
    DeleteRow = 1053,
    RefreshList = 1054,
    SkippedDuplicates = 1055,
    CouldNotOpenList = 1056,
    CouldNotSaveList = 1057,
    CouldNotReadProject = 1058,
    CouldNotAddFolder = 1059,
    NewList = 1060,
    Why = 1100,
    ExactCheckOption = 1101,
    AndMore = 1102,
    AtTheLastAnalysis = 1103,
    DialogGraceOption = 1104,
    // The reasons a row gives, one sentence each (see ReasonSentences).
    ReasonOutputMissing = 1110,
    ReasonNoCompiledFile = 1111,
    ReasonSourceNewer = 1112,
    ReasonSourceUnreadable = 1113,
    ReasonNewestInput = 1114,
    ReasonNoInputs = 1115,
    ReasonProjectFileNewer = 1116,
    ReasonReferenceNewer = 1117,
    ReasonCompatFileNewer = 1118,
    ReasonReferenceUnresolved = 1119,
    ReasonProjectFileChanged = 1120,
    ReasonSourceChanged = 1121,
    ReasonReferenceChanged = 1122,
    ReasonCompatFileChanged = 1123,
    ReasonSettingsChanged = 1124,
    ReasonOutputReplaced = 1125,
    ReasonDependencyStale = 1126,
    ReasonDependencyNewer = 1127,
    ReasonProjectUnreadable = 1128,
    ReasonProjectMissing = 1129,
    BuildSummaryWithWarnings = 1130,
    UnsavedList = 1140,
    UnsavedNewList = 1141,
    Undo = 1142,
    NotProjects = 1143,
    // What a batch names of its failures, and the Configuration window's build settings.
    FileNotFound = 1160,
    NotBuiltOrNotDecided = 1161,
    ResultUndecided = 1162,
    UnattendedOption = 1163,
    CompilerPathOption = 1164,
    CompilerPathMissing = 1165,
    CompilerPathOverridden = 1166,
    TimeLimitOption = 1167,
    CompilerFileFilter = 1168,
    // The status bar's counts and a batch's progress, the result window's filter, the log pane.
    StoppedAfter = 1180,
    BatchProgress = 1181,
    BatchProgressWithEstimate = 1182,
    ListCounts = 1183,
    FailuresOnly = 1184,
    LogPane = 1185,
    // Large lists: the filter box, the recent lists, builds with several compilers.
    FilterPlaceholder = 1220,
    RecentLists = 1221,
    RecentListMissing = 1222,
    CompilerCountOption = 1223,
    NoRecentLists = 1224,
    // The analysis's own words in the error column, the list's placeholder, the legend's row of
    // a build that was not decided.
    NotAProjectFile = 1240,
    FileNotFoundAlone = 1241,
    Loading = 1242,
    LegendUndecided = 1243,
    // Registering an ActiveX project's compiled file from the list's context menu.
    Register = 1380,
    Unregister = 1381,
    Registered = 1382,
    Unregistered = 1383,
    Registering = 1384,
    Unregistering = 1385,
    CompiledFileMissing = 1386,
    RegistrationFailed = 1387,
    UnregistrationFailed = 1388,
};

// Throws MareldoError when the table has no such entry.
QString text(int id);
QString text(int id, Language language);

} // namespace LocalizedTexts
