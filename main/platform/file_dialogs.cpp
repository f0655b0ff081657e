#include "main/platform/file_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "common/cp932.h"

namespace platform {

QString toQtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" meant every file; here it would leave out the names without a dot (wave files
        // and the engine's result files have none).
        QStringList words = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& w : words)
            if (w == QLatin1String("*.*")) w = QStringLiteral("*");
        const QString qtPatterns = words.join(QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of an entry: a description that
        // shows its patterns there shows the ones Qt uses; any other gets them added.
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        if (description.endsWith(shown)) description.chop(shown.size());
        if (!description.isEmpty() && !description.endsWith(QLatin1Char(' ')))
            description += QLatin1Char(' ');
        filters << description + QLatin1Char('(') + qtPatterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QString startPath(const QString& dir, const QString& name) {
    // A remembered file (the last wave read) names the folder to start in, not a name: the
    // name box opens empty, so that Enter does not take the old file again.
    if (name.isEmpty()) return QFileInfo(dir).isFile() ? QFileInfo(dir).absolutePath() : dir;
    if (dir.isEmpty()) return name;
    return dir + QLatin1Char('/') + name;
}

// The type column of Qt's own dialog names a file by the desktop's MIME description, which
// is English ("plain text document") whatever the language of the program: it shows the
// caption of the filter that takes the file instead, as the program names its files, else
// the extension in the manner of the Japanese desktop ("TXT ファイル"). Sizes and dates follow
// the machine's locale there ("27.83 KiB", "16 Dec 2026 12:41:44"): they are shown as a
// Japanese dialog shows them, for the list only (no number the program reads or writes goes
// through a locale).
class JapaneseFileList : public QIdentityProxyModel {
public:
    JapaneseFileList(const QString& pipeFilter, QObject* parent)
        : QIdentityProxyModel(parent), m_japanese(QLocale::Japanese, QLocale::Japan) {
        const QStringList parts = pipeFilter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            QString caption = parts[i].trimmed();
            caption = caption.left(caption.indexOf(QLatin1Char('('))).trimmed();
            QString patterns = parts[i + 1];
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            for (const QString& w : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (w == QLatin1String("*") || w == QLatin1String("*.*") || caption.isEmpty())
                    continue;
                m_types.push_back(
                    {QRegularExpression(QRegularExpression::wildcardToRegularExpression(w),
                                        QRegularExpression::CaseInsensitiveOption),
                     caption});
            }
        }
    }

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index).siblingAtColumn(0);
        switch (index.column()) {
            case kSizeColumn:
                if (files->isDir(source)) break;
                // Kilobytes of 1024 bytes, "KB" as a Japanese desktop writes them.
                return m_japanese.formattedDataSize(files->size(source), 2,
                                                    QLocale::DataSizeTraditionalFormat);
            case kTypeColumn:
                if (files->isDir(source)) return QStringLiteral("ファイル フォルダー");
                return typeName(files->fileName(source));
            case kDateColumn:
                return m_japanese.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

    QString typeName(const QString& fileName) const {
        for (const auto& [pattern, caption] : m_types)
            if (pattern.match(fileName).hasMatch()) return caption;
        const QString suffix = QFileInfo(fileName).suffix();
        return suffix.isEmpty() ? QStringLiteral("ファイル")
                                : suffix.toUpper() + QStringLiteral(" ファイル");
    }

private:
    // The columns of QFileSystemModel.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    QLocale m_japanese;
    std::vector<std::pair<QRegularExpression, QString>> m_types;
};

// Wide and tall enough that the file list shows its name, size, type and date columns whole.
constexpr QSize kDialogSize(860, 500);

// Whether every entry names its patterns in its description as the user should read them
// ("FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)") before the group that Qt matches with: the dialog then shows
// the descriptions only, not the patterns twice.
bool describesOwnPatterns(const QString& qtFilter) {
    static const QRegularExpression twoGroups(QStringLiteral("\\([^()]*\\)\\s*\\([^()]*\\)$"));
    const QStringList entries = qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.isEmpty()) return false;
    for (const QString& entry : entries)
        if (!twoGroups.match(entry).hasMatch()) return false;
    return true;
}

// A name as the user typed it, without the blanks after it: a desktop's dialog drops them, and
// "trail.zqt " would otherwise save a file "trail.zqt .zqt" that the eye cannot tell from
// trail.zqt.
QString withoutTrailingBlanks(QString typed) {
    while (!typed.isEmpty() && typed.back().category() == QChar::Separator_Space) typed.chop(1);
    return typed;
}

bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Why a typed name cannot be a file's name: the line breaks and other control characters that
// a name pasted from a text brings along would reach the window's caption and the recent-file
// list, and no other program shows such a name. The message names the name (each such
// character shown by a sign) and what the characters are; empty for a name without them.
QString unusableCharactersText(const QString& typed) {
    QStringList kinds;
    QString shown;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const char16_t c = typed[i].unicode();
        const bool lineBreak = isLineBreak(c);
        if (!lineBreak && typed[i].category() != QChar::Other_Control) {
            shown += typed[i];
            continue;
        }
        QString kind = lineBreak ? QStringLiteral("改行") : QStringLiteral("タブ");
        if (!lineBreak && c != u'\t')
            kind = QStringLiteral("制御文字 U+") +
                   QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        if (!kinds.contains(kind)) kinds << kind;
        // CR LF is one line break; a control character is shown by its sign where it has one.
        if (c == u'\r' && i + 1 < typed.size() && typed[i + 1] == QLatin1Char('\n')) ++i;
        shown += lineBreak   ? QChar(0x21B5)
                 : c < 0x20  ? QChar(0x2400 + c)
                 : c == 0x7F ? QChar(0x2421)
                             : QChar(0xFFFD);
    }
    if (kinds.isEmpty()) return {};
    return QStringLiteral(
               "ファイル名「%1」には使えない文字（%2）が含まれています。別の名前を入力してく"
               "ださい。")
        .arg(shown, kinds.join(QStringLiteral("、")));
}

// Qt's own dialog reads quotes in the name box as several names ("a" "b"), of which it takes
// the first: `report "victim2".zqt` would replace victim2.zqt, unasked. Here the name typed is
// one name, as the system takes it (quotes and blanks are legal in a name), and the question
// names the file that the save will replace. A file that this user may not replace is refused
// before that question, naming the file and why: a "yes" would only lead to the refusal.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, const QString& start,
                   const QString& filter, SaveTarget written)
        : QFileDialog(parent, title, start, filter), m_written(std::move(written)) {}

    QString chosenFile() const { return m_chosen; }

    void accept() override {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return;
        const QString typed = withoutTrailingBlanks(name->text());
        if (typed.isEmpty()) return;
        if (const QString unusable = unusableCharactersText(typed); !unusable.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), unusable);
            return;
        }
        QString path = directory().absoluteFilePath(typed);
        // "~" is the home folder when no file of that name is here, as in Qt's own dialog.
        if ((typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"))) &&
            !QFileInfo::exists(path))
            path = QDir::homePath() + typed.mid(1);
        if (QFileInfo(path).isDir()) {  // a folder typed is opened
            setDirectory(path);
            name->clear();
            return;
        }
        if (m_written) path = m_written(path);
        const std::filesystem::path file(path.toStdString());
        if (const std::error_code refused = common::replaceRefusal(file)) {
            QMessageBox::warning(this, windowTitle(),
                                 QString::fromStdString(common::unwrittenFileText(file, refused)));
            return;
        }
        const QFileInfo target(path);
        if (target.exists() && !target.isDir() &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(target.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return;
        m_chosen = path;
        QDialog::accept();
    }

private:
    SaveTarget m_written;
    QString m_chosen;
};

QString runDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    return acceptedFile(dialog);
}

}  // namespace

QFileDialog* makeFileDialog(QWidget* parent, FileDialogKind kind, const QString& title,
                            const QString& initialDir, const QString& filter,
                            const QString& initialName, const SaveTarget& written) {
    const QString start =
        kind == FileDialogKind::Folder ? initialDir : startPath(initialDir, initialName);
    const QString qtFilter = kind == FileDialogKind::Folder ? QString() : toQtFilter(filter);
    auto* dialog = kind == FileDialogKind::Save
                       ? new SaveFileDialog(parent, title, start, qtFilter, written)
                       : new QFileDialog(parent, title, start, qtFilter);
    // Qt's own dialog in every case: its texts, its columns and the reading of the name are the
    // program's; a desktop's dialog would have none of them.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (describesOwnPatterns(qtFilter)) dialog->setOption(QFileDialog::HideNameFilterDetails);
    switch (kind) {
        case FileDialogKind::Open:
            dialog->setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogKind::Save:
            // Replacing an existing file is asked before the dialog closes.
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            break;
        case FileDialogKind::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    dialog->resize(kDialogSize);
    dialog->setProxyModel(new JapaneseFileList(filter, dialog));
    // Qt's own dialog (no desktop dialog in use): the name takes what the size, type and date
    // leave, and the places list is wide enough for its Japanese names.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({170, kDialogSize.width() - 170});
    return dialog;
}

QString acceptedFile(const QFileDialog& dialog) {
    if (dialog.result() != QDialog::Accepted) return {};
    if (const auto* save = dynamic_cast<const SaveFileDialog*>(&dialog)) return save->chosenFile();
    return dialog.selectedFiles().value(0);
}

QString withExtension(const QString& path, const QString& extension) {
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString QtFileDialogs::openFile(const QString& title, const QString& initialDir,
                                const QString& filter, const QString& initialName) {
    std::unique_ptr<QFileDialog> dialog(
        makeFileDialog(m_parent, FileDialogKind::Open, title, initialDir, filter, initialName));
    return runDialog(*dialog);
}

QString QtFileDialogs::saveFile(const QString& title, const QString& initialDir,
                                const QString& filter, const QString& initialName,
                                const SaveTarget& written) {
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(m_parent, FileDialogKind::Save, title,
                                                       initialDir, filter, initialName, written));
    return runDialog(*dialog);
}

QString QtFileDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    std::unique_ptr<QFileDialog> dialog(
        makeFileDialog(m_parent, FileDialogKind::Folder, title, initialDir, {}, {}));
    return runDialog(*dialog);
}

QUrl shellOpenTarget(const QString& pathOrUrl) {
    QString path = pathOrUrl;
    const QUrl url = QUrl(pathOrUrl, QUrl::StrictMode);
    if (!QFileInfo::exists(pathOrUrl) && url.isValid() && url.scheme().size() > 1) {
        // Addresses may come from files (the updater's information file): only web pages open
        // by address, so that no other scheme hands the text to an arbitrary handler.
        if (!url.isLocalFile()) {
            const QString scheme = url.scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
            return url;
        }
        path = url.toLocalFile();
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) return {};
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool QtFileDialogs::shellOpen(const QString& pathOrUrl) {
    const QUrl target = shellOpenTarget(pathOrUrl);
    return target.isValid() && QDesktopServices::openUrl(target);
}

}  // namespace platform
