// The image document: pages, settings, opening and saving, undo and page
// navigation.  The editing operations are in ImageDocEdit.cpp, the command
// table in ImageDocCommands.cpp.
#include "ImageDoc.h"

#include "ImageView.h"
#include "PdfToTiff.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/Quillatone4App.h"

#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtGui/QPixmap>

#include <string>
#include <vector>

namespace qn {

IMPLEMENT_DYNCREATE(CImageDoc, CDocument)

namespace {

constexpr unsigned int kSettingEditMode = 194;
constexpr unsigned int kSettingPenWidth = 195;
constexpr unsigned int kSettingPasteMode = 196;
constexpr unsigned int kSettingPenColor = 197;
constexpr unsigned int kSettingSaveFolder = 268;

constexpr unsigned int kIdsCannotOpen = 63052;
constexpr unsigned int kIdsCompressedBitmap = 63057;
constexpr unsigned int kIdsGreyAsG4 = 63058;
constexpr unsigned int kIdsManyPagesAsBitmap = 63059;
constexpr unsigned int kIdsSaveFailed = 24680;
constexpr unsigned int kIdsPleaseWait = 63056;
constexpr int kCompressedBitmapCode = 1025;

bool ValidPenWidth(int width)
{
    for (int entry : CImageDoc::kPenWidths) {
        if (entry == width)
            return true;
    }
    return false;
}

// The text after the last "." of the name, when that dot is not its first
// character; empty otherwise.
QString Extension(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

} // namespace

CImageDoc::CImageDoc()
{
    if (CQuillatone4App* app = CQuillatone4App::GetInstance()) {
        const int mode = app->GetHiddenPropertyValue_int(kSettingEditMode);
        if (mode >= kModeNone && mode <= kModeZoom)
            m_editMode = static_cast<EditMode>(mode);
        const int width = app->GetHiddenPropertyValue_int(kSettingPenWidth);
        if (ValidPenWidth(width))
            m_penWidth = width;
        const unsigned int color = app->GetHiddenPropertyValue_dword(kSettingPenColor);
        m_penColor = color == kPenWhite ? kPenWhite : kPenBlack;
        const unsigned int paste = app->GetHiddenPropertyValue_dword(kSettingPasteMode);
        m_pasteMode = paste == kPasteTransparent ? kPasteTransparent : kPasteOpaque;
    }
}

CImageDoc::~CImageDoc()
{
    if (CQuillatone4App* app = CQuillatone4App::GetInstance()) {
        app->SetHiddenPropertyValue_int(kSettingEditMode, m_editMode);
        app->SetHiddenPropertyValue_int(kSettingPenWidth, m_penWidth);
        app->SetHiddenPropertyValue_dword(kSettingPenColor, m_penColor);
        app->SetHiddenPropertyValue_dword(kSettingPasteMode, m_pasteMode);
    }
    ClearPages();
}

void CImageDoc::ClearPages()
{
    m_pages.clear();
    m_clip.reset();
    m_undo.reset();
    m_redo.reset();
    m_current = 0;
    m_truncatedPages = 0;
    m_truncatedFile.Empty();
}

void CImageDoc::DeleteContents()
{
    ClearPages();
    CDocument::DeleteContents();
}

// --- pages -----------------------------------------------------------------------

int CImageDoc::AddPage(IMGSTRUCT** page)
{
    if (page == nullptr || *page == nullptr || GetNumPages() >= kMaxPages)
        return 0;
    m_pages.emplace_back(*page);
    *page = nullptr;
    return 1;
}

int CImageDoc::AfterScanFix()
{
    if (GetFirstViewPosition() == nullptr)
        return 0;
    for (int i = 0; i < GetNumPages(); ++i) {
        ImgPtr& page = m_pages[static_cast<std::size_t>(i)];
        if (page == nullptr || page->dib == nullptr)
            return 0;
        const int xPelsPerMeter = page->dib->bmiHeader.biXPelsPerMeter;
        const int yPelsPerMeter = page->dib->bmiHeader.biYPelsPerMeter;
        if (IsBitonal(page.get())) {
            // Ink in set bits, white first in the palette.
            IMGSTRUCT* raw = page.release();
            CGear::CorrectImage(&raw, nullptr);
            page.reset(raw);
            if (page == nullptr)
                return 0;
        }
        CBitmap raster;
        const CRect whole(0, 0, GetWidth(page.get()), GetHeight(page.get()));
        if (CImageView::UpdateBitmap(raster, page.get(), whole, whole) == 0 ||
            CorrectBitCount(i, raster, xPelsPerMeter, yPelsPerMeter) == 0)
            return 0;
    }
    return 1;
}

int CImageDoc::CorrectBitCount(int index, const CBitmap& raster, int xPelsPerMeter, int yPelsPerMeter)
{
    const IMGSTRUCT* old = GetPage(index);
    const QPixmap* pixmap = raster.GetPixmap();
    if (old == nullptr || pixmap == nullptr || pixmap->isNull())
        return 0;
    ImgPtr rebuilt = GreyToNewPage(ToGrey(pixmap->toImage()), IsBitonal(old), xPelsPerMeter, yPelsPerMeter);
    if (rebuilt == nullptr)
        return 0;
    m_pages[static_cast<std::size_t>(index)] = std::move(rebuilt);
    return 1;
}

int CImageDoc::SetPageNum(int page)
{
    if (page < 0 || page >= GetNumPages())
        return 0;
    m_current = page;
    return 1;
}

IMGSTRUCT* CImageDoc::GetPage(int index) const
{
    if (index < 0 || index >= GetNumPages())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

IMGSTRUCT* CImageDoc::GetCurrPage() const
{
    return GetPage(m_current);
}

void CImageDoc::ReplaceCurrPage(ImgPtr page)
{
    if (m_current >= 0 && m_current < GetNumPages() && page != nullptr)
        m_pages[static_cast<std::size_t>(m_current)] = std::move(page);
}

int CImageDoc::SetPageCopy(int index, const IMGSTRUCT* image)
{
    if (index < 0 || index >= kMaxPages || index > GetNumPages())
        return 0;
    ImgPtr copy = CopyPage(image);
    if (copy == nullptr)
        return 0;
    if (index == GetNumPages())
        m_pages.push_back(std::move(copy));
    else
        m_pages[static_cast<std::size_t>(index)] = std::move(copy);
    return 1;
}

bool CImageDoc::IsPageBW() const
{
    return IsBitonal(GetCurrPage());
}

bool CImageDoc::AreAllPagesBW() const
{
    for (const ImgPtr& page : m_pages) {
        if (!IsBitonal(page.get()))
            return false;
    }
    return true;
}

// --- settings ----------------------------------------------------------------------

void CImageDoc::SetEditMode(EditMode mode)
{
    m_editMode = mode;
    UpdateAllViews(nullptr);
}

void CImageDoc::SwitchOffTemporaryModes()
{
    if (m_editMode == kModeDeskew)
        m_editMode = kModeSelect;
    else if (m_editMode == kModeZoom)
        m_editMode = kModeBrush;
}

// --- undo --------------------------------------------------------------------------

int CImageDoc::MakeUndoCopy()
{
    ImgPtr copy = CopyPage(GetCurrPage());
    if (copy == nullptr)
        return 0;
    m_redo.reset();
    m_undo = std::move(copy);
    return 1;
}

bool CImageDoc::PrepareUndo(int makeUndo)
{
    return makeUndo == 0 || MakeUndoCopy() != 0;
}

void CImageDoc::DiscardUndo()
{
    m_undo.reset();
    m_redo.reset();
}

void CImageDoc::Changed()
{
    SetModifiedFlag(1);
    UpdateAllViews(nullptr);
}

void CImageDoc::OnEditUndo()
{
    if (m_undo == nullptr || GetCurrPage() == nullptr)
        return;
    m_redo = std::move(m_pages[static_cast<std::size_t>(m_current)]);
    m_pages[static_cast<std::size_t>(m_current)] = std::move(m_undo);
    UpdateAllViews(nullptr);
}

void CImageDoc::OnEditRedo()
{
    if (m_redo == nullptr || GetCurrPage() == nullptr)
        return;
    m_undo = std::move(m_pages[static_cast<std::size_t>(m_current)]);
    m_pages[static_cast<std::size_t>(m_current)] = std::move(m_redo);
    UpdateAllViews(nullptr);
}

// --- navigation --------------------------------------------------------------------

void CImageDoc::AfterPageChange()
{
    DiscardUndo();
    if (!IsPageBW())
        m_pasteMode = kPasteOpaque;
    UpdateAllViews(nullptr);
}

void CImageDoc::TurnToPage(int page)
{
    if (page < 0 || page >= GetNumPages() || page == m_current)
        return;
    const CWaitStatusText wait;
    // A floating clip travels to the other page; without one the views
    // drop their selections.
    if (m_clip == nullptr) {
        POSITION position = GetFirstViewPosition();
        while (position != nullptr) {
            if (auto* view = dynamic_cast<CImageView*>(GetNextView(position)))
                view->SetSelEmpty();
        }
    }
    m_current = page;
    AfterPageChange();
}

void CImageDoc::OnNextPage()
{
    TurnToPage(m_current + 1);
}

void CImageDoc::OnPrevPage()
{
    TurnToPage(m_current - 1);
}

void CImageDoc::OnDeletePage()
{
    if (GetNumPages() < 2)
        return;
    m_pages.erase(m_pages.begin() + m_current);
    if (m_current >= GetNumPages())
        m_current = 0;
    // The copies belonged to the page that went: an Undo must never put
    // them in place of another page.
    DiscardUndo();
    if (!IsPageBW())
        m_pasteMode = kPasteOpaque;
    SetModifiedFlag(1);
    UpdateAllViews(nullptr);
    SwitchOffTemporaryModes();
}

// --- opening -----------------------------------------------------------------------

namespace {

// What the user is told of a file the reader refused, naming the page and
// what is wrong with it; empty where the general message says it (a depth
// the editor does not take).
QString LoadProblemText(const ImageLoadProblem& problem, const QString& file)
{
    const QString page = QObject::tr("Page %1 of %2").arg(problem.page).arg(file);
    const QString nothing = QObject::tr("Nothing of the file was opened.");
    switch (problem.kind) {
    case ImageLoadFailure::kUnreadableHeader:
        return QObject::tr("%1 is damaged: its header or the directory of its first page cannot be read. %2")
            .arg(file, nothing);
    case ImageLoadFailure::kDamagedPage:
        return QObject::tr("%1 is damaged: its size or layout is missing or contradicts itself. %2").arg(page, nothing);
    case ImageLoadFailure::kPageTooLarge:
        return QObject::tr("%1 is %2 x %3 pixels, larger than the image editor opens. %4")
            .arg(page)
            .arg(problem.width)
            .arg(problem.height)
            .arg(nothing);
    case ImageLoadFailure::kUndecodablePixels:
        return QObject::tr("%1 is damaged: its pixels do not decode. %2").arg(page, nothing);
    case ImageLoadFailure::kUnsupportedCompression:
        return QObject::tr("%1 is compressed by a method (TIFF compression %2) that cannot be decoded here. %3")
            .arg(page)
            .arg(problem.compression)
            .arg(nothing);
    case ImageLoadFailure::kNoMemory:
        return QObject::tr("%1 (%2 x %3 pixels) does not fit in the memory left. %4")
            .arg(page)
            .arg(problem.width)
            .arg(problem.height)
            .arg(nothing);
    case ImageLoadFailure::kUnsupportedDepth:
    case ImageLoadFailure::kNone:
        break;
    }
    return QString();
}

} // namespace

void CImageDoc::ShowMessage(unsigned int stringId, unsigned int type)
{
    AfxMessageBox(stringId, type);
}

int CImageDoc::OnOpenDocument(const char* lpszPathName)
{
    const QString path = QString::fromUtf8(lpszPathName != nullptr ? lpszPathName : "");
    const QFileInfo info(path);
    if (Extension(info.fileName()).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // A PDF file opens as the TIFF file made from it, a document of its own.
        const QString tiff = info.dir().filePath(info.fileName().left(info.fileName().lastIndexOf('.')) + ".tif");
        if (PDFtoTiff(path, tiff)) {
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(tiff.toUtf8().constData());
        }
        return 0;
    }

    DeleteContents();
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = nullptr;
    if (CanOpenRegularFile(lpszPathName, kMaxImageFileBytes))
        set = LoadMultipleImgComp(lpszPathName, &code);
    // A page the reader could not read whole opens nothing of the file.
    const int damaged = set == nullptr ? LastDamagedPage() : 0;
    const bool noImage = set == nullptr && LastFileWasNoImage();
    const ImageLoadProblem problem = set == nullptr ? LastLoadProblem() : ImageLoadProblem{};
    bool ok = set != nullptr;
    if (ok) {
        const int count = GetNbImages(set);
        const int taken = std::min(count, kMaxPages);
        for (int i = 0; i < taken && ok; ++i) {
            const IMGSTRUCT* page = GetImage(set, i);
            const int bits = page != nullptr && page->dib != nullptr ? GetBitCount(page) : 0;
            ImgPtr copy = bits != 0 ? CopyPage(page) : nullptr;
            // Colour pages (and grey ones with an alpha channel) are edited
            // as grey, as a palette page is read.
            if (copy != nullptr && bits != 1 && bits != 8 && ConvertImageToGray(copy.get()) != 0)
                copy.reset();
            ok = copy != nullptr && (GetBitCount(copy.get()) == 1 || GetBitCount(copy.get()) == 8);
            if (ok)
                m_pages.push_back(std::move(copy));
        }
        FreeMultipleImg(set);
        if (ok && count > taken) {
            m_truncatedPages = count - taken;
            m_truncatedFile = lpszPathName;
        }
    }
    if (!ok) {
        ClearPages();
        if (damaged > 0) {
            const QString text = QObject::tr("Page %1 of %2 is damaged: the file ends before the page does. "
                                             "Nothing of the file was opened.")
                                     .arg(damaged)
                                     .arg(info.fileName());
            AfxMessageBox(text.toUtf8().constData(), MB_ICONEXCLAMATION);
            return 0;
        }
        if (noImage) {
            const QString text = QObject::tr("%1 is not an image file. Quillatone opens TIFF, BMP and PDF files "
                                             "and the picture files Qt reads.")
                                     .arg(info.fileName());
            AfxMessageBox(text.toUtf8().constData(), MB_ICONEXCLAMATION);
            return 0;
        }
        const QString why = LoadProblemText(problem, info.fileName());
        if (!why.isEmpty()) {
            AfxMessageBox(why.toUtf8().constData(), MB_ICONEXCLAMATION);
            return 0;
        }
        ShowMessage(code == kCompressedBitmapCode ? kIdsCompressedBitmap : kIdsCannotOpen, MB_ICONEXCLAMATION);
        return 0;
    }
    m_saveFormat = code;
    m_current = 0;
    if (!IsPageBW())
        m_pasteMode = kPasteOpaque;
    if (m_truncatedPages > 0) {
        const QString text = QObject::tr("The file has %1 pages; only the first %2 are opened. Save them with "
                                         "Save As: the file itself is kept as it is.")
                                 .arg(m_truncatedPages + kMaxPages)
                                 .arg(kMaxPages);
        AfxMessageBox(text.toUtf8().constData(), MB_ICONEXCLAMATION);
    }
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->ViewActivated(CMainFrame::kViewKindImage, false);
    return 1;
}

// --- saving ------------------------------------------------------------------------

int CImageDoc::ValidateSaveFormat(int automatic, int report)
{
    const auto automaticFormat = [this] {
        m_saveFormat = AreAllPagesBW() ? kFormatTiffG4 : kFormatTiffPackBits;
    };
    if (automatic != 0) {
        automaticFormat();
        return 1;
    }
    switch (m_saveFormat) {
    case kFormatTiffUncompressed:
    case kFormatTiffPackBits:
        return 1;
    case kFormatTiffG4:
        if (AreAllPagesBW())
            return 1;
        if (report != 0)
            ShowMessage(kIdsGreyAsG4, MB_OK);
        return 0;
    case kFormatBitmap:
        if (GetNumPages() == 1)
            return 1;
        if (report != 0)
            ShowMessage(kIdsManyPagesAsBitmap, MB_OK);
        return 0;
    default:
        automaticFormat();
        return 0;
    }
}

CString CImageDoc::FitSaveName(const CString& chosen, int format)
{
    const QFileInfo info(QString::fromUtf8(chosen.GetString()));
    const QString suffix = info.completeSuffix().toLower();
    const bool bitmap = format == kFormatBitmap;
    const bool fits = bitmap ? suffix == QLatin1String("bmp")
                             : (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"));
    QString result = info.absoluteFilePath();
    if (!fits)
        result = info.absolutePath() + QLatin1Char('/') + info.baseName() + (bitmap ? ".bmp" : ".tif");
    return CString(result.toUtf8().constData());
}

int CImageDoc::GetSaveAsPathName(CString& path, int replace)
{
    QString name = QString::fromUtf8(path.GetString());
    if (name.isEmpty())
        name = QString::fromUtf8(GetPathName().GetString());
    name = QFileInfo(name).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name = name.left(dot);
    if (replace != 0 && name.isEmpty())
        name = QString::fromUtf8(GetTitle().GetString());

    QNQtFileDialog::Filter selected = QNQtFileDialog::FilterTiffUncompressed;
    switch (m_saveFormat) {
    case kFormatTiffPackBits: selected = QNQtFileDialog::FilterTiffPackbits; break;
    case kFormatTiffG4: selected = QNQtFileDialog::FilterTiffG4; break;
    case kFormatBitmap: selected = QNQtFileDialog::FilterBitmap; break;
    default: break;
    }
    QString folder;
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        folder = QString::fromUtf8(app->GetHiddenPropertyValue_string(kSettingSaveFolder).GetString());
    const int filters = QNQtFileDialog::FilterTiffUncompressed | QNQtFileDialog::FilterTiffPackbits |
                        QNQtFileDialog::FilterTiffG4 | QNQtFileDialog::FilterBitmap;
    QNQtFileDialog::Filter chosen = QNQtFileDialog::FilterAllFiles;
    const QString answer = QNQtFileDialog::SaveAs(filters, selected, folder + QLatin1Char('/') + name, &chosen);
    if (answer.isEmpty())
        return 0;
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->SetHiddenPropertyValue_string(kSettingSaveFolder,
                                           QFileInfo(answer).absolutePath().toUtf8().constData());
    switch (chosen) {
    case QNQtFileDialog::FilterTiffUncompressed: m_saveFormat = kFormatTiffUncompressed; break;
    case QNQtFileDialog::FilterTiffPackbits: m_saveFormat = kFormatTiffPackBits; break;
    case QNQtFileDialog::FilterTiffG4: m_saveFormat = kFormatTiffG4; break;
    case QNQtFileDialog::FilterBitmap: m_saveFormat = kFormatBitmap; break;
    default: m_saveFormat = kFormatNone; break;
    }
    path = FitSaveName(CString(answer.toUtf8().constData()), m_saveFormat);
    return 1;
}

int CImageDoc::OnSaveDocument(const char* lpszPathName)
{
    std::vector<IMGSTRUCT*> pages;
    pages.reserve(m_pages.size());
    for (const ImgPtr& page : m_pages)
        pages.push_back(page.get());
    if (SaveMultipleImgArray(lpszPathName, pages.data(), GetNumPages(), static_cast<unsigned>(m_saveFormat)) != 0)
        return 0;
    SetModifiedFlag(0);
    return 1;
}

CString CImageDoc::WriteWorkingCopy()
{
    const QString original = FileNameToQString(GetPathName());
    if (original.isEmpty() || GetNumPages() == 0)
        return CString();
    const QFileInfo info(original);
    const QDir folder = info.dir();
    QString copy;
    for (int n = 1; n < 1000 && copy.isEmpty(); ++n) {
        const QString name = n == 1 ? QObject::tr("%1 working copy.tif").arg(info.completeBaseName())
                                    : QObject::tr("%1 working copy %2.tif").arg(info.completeBaseName()).arg(n);
        const QString candidate = folder.filePath(name);
        if (!QFileInfo::exists(candidate) && QFileInfo(candidate) != info)
            copy = candidate;
    }
    if (copy.isEmpty())
        return CString();
    std::vector<IMGSTRUCT*> pages;
    pages.reserve(m_pages.size());
    for (const ImgPtr& page : m_pages)
        pages.push_back(page.get());
    // Written whole beside its place, then named.
    const std::string target = FileNameFromQString(copy).toStdString();
    CFileBeside output(target.c_str());
    const unsigned format = AreAllPagesBW() ? kFormatTiffG4 : kFormatTiffPackBits;
    if (!output.IsOpen() ||
        SaveMultipleImgArray(output.Path().c_str(), pages.data(), GetNumPages(), format) != 0 ||
        QFileInfo::exists(copy) || !output.Commit())
        return CString();
    return CString(target.c_str());
}

int CImageDoc::DoSave(const char* lpszPathName, int bReplace)
{
    if (GetCurrPage() == nullptr)
        return 0;
    CString path = lpszPathName != nullptr ? lpszPathName : "";
    // The file had pages this document does not hold: writing it would
    // lose them, so it is saved only under another name.
    const auto overTruncatedFile = [this](const CString& name) {
        return m_truncatedPages > 0 &&
               QFileInfo(QString::fromUtf8(name.GetString())) ==
                   QFileInfo(QString::fromUtf8(m_truncatedFile.GetString()));
    };
    bool ask = path.IsEmpty() || overTruncatedFile(path);
    if (!ask && ValidateSaveFormat(0, 1) == 0)
        ask = true;
    if (path.IsEmpty())
        ValidateSaveFormat(1, 0);
    while (ask) {
        if (GetSaveAsPathName(path, bReplace) == 0)
            return 0;
        ask = path.IsEmpty() || ValidateSaveFormat(0, 1) == 0 || overTruncatedFile(path);
    }
    if (OnSaveDocument(path) == 0) {
        ShowMessage(kIdsSaveFailed, MB_ICONEXCLAMATION);
        return 0;
    }
    if (bReplace != 0) {
        SetPathName(path, 1);
        m_truncatedPages = 0;
        m_truncatedFile.Empty();
    }
    return 1;
}

// --- the wait indicator ----------------------------------------------------------

namespace {

CStatusBarMac* ActiveStatusBar()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    return frame != nullptr ? frame->GetStatusBar() : nullptr;
}

} // namespace

CWaitStatusText::CWaitStatusText()
{
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
    if (CStatusBarMac* bar = ActiveStatusBar()) {
        CString text;
        text.LoadStringA(kIdsPleaseWait);
        bar->SetPaneText(0, text);
    }
}

CWaitStatusText::~CWaitStatusText()
{
    if (CStatusBarMac* bar = ActiveStatusBar())
        bar->SetPaneText(0, CString(""));
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
}

} // namespace qn
