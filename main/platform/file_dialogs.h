#pragma once
// Common file dialogs and opening a document with the desktop's program for it.
// Filters are written as the forms wrote them: pairs of description and patterns joined by
// '|', "プロジェクトファイル (*.zqt)|*.zqt|すべてのファイル (*.*)|*.*".
#include <QString>
#include <QUrl>
#include <functional>

class QFileDialog;
class QWidget;

namespace platform {

// The file a save to the name the user chose writes, where the caller makes it another (adds an
// extension, takes the existing file of that name in another case); none: the name itself.
using SaveTarget = std::function<QString(const QString& chosen)>;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Each returns the chosen path, or an empty text when the user cancelled.
    virtual QString openFile(const QString& title, const QString& initialDir, const QString& filter,
                             const QString& initialName = {}) = 0;
    // The name typed is one name, whatever it holds (quotes, blanks), without the blanks after
    // it: the file returned is that name in the dialog's folder, or the file `written` makes of
    // it. A name with a line break or another control character is refused, naming it. When
    // that file exists, a file this user may not replace (common::replaceRefusal) is refused
    // naming it and why, and any other is asked about, naming it, before it may be replaced.
    virtual QString saveFile(const QString& title, const QString& initialDir, const QString& filter,
                             const QString& initialName = {}, const SaveTarget& written = {}) = 0;
    virtual QString chooseFolder(const QString& title, const QString& initialDir) = 0;
    // Opens a document (a PDF) or a web address (http, https) with the desktop's program; false
    // when none opened it, the document is missing or the address has another scheme.
    virtual bool shellOpen(const QString& pathOrUrl) = 0;
};

// "desc (*.a)|*.a|desc2|*.b;*.c" -> "desc (*.a);;desc2 (*.b *.c)"; "*.*" becomes "*", every
// file ("すべてのファイル (*.*)|*.*" -> "すべてのファイル (*)").
QString toQtFilter(const QString& pipeFilter);

// What shellOpen hands to the desktop: an existing document (a path or a file URL) as a file
// URL, an http or https address as it stands; an invalid URL for anything else.
QUrl shellOpenTarget(const QString& pathOrUrl);

enum class FileDialogKind { Open, Save, Folder };

// The dialog QtFileDialogs shows, set up but not shown (the caller owns it): a test looks at it.
QFileDialog* makeFileDialog(QWidget* parent, FileDialogKind kind, const QString& title,
                            const QString& initialDir, const QString& filter,
                            const QString& initialName, const SaveTarget& written = {});
// The file a dialog of makeFileDialog was accepted with; empty when it was not.
QString acceptedFile(const QFileDialog& dialog);

// `path` with `extension` (".zqt") added, unless it ends with it in any case.
QString withExtension(const QString& path, const QString& extension);

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    QString openFile(const QString& title, const QString& initialDir, const QString& filter,
                     const QString& initialName = {}) override;
    QString saveFile(const QString& title, const QString& initialDir, const QString& filter,
                     const QString& initialName = {}, const SaveTarget& written = {}) override;
    QString chooseFolder(const QString& title, const QString& initialDir) override;
    bool shellOpen(const QString& pathOrUrl) override;

private:
    QWidget* m_parent;
};

}  // namespace platform
