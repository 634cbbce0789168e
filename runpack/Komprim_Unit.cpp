#include "Komprim_Unit.h"

#include "Codec.h"
#include "EInOutError.h"
#include "EStopped.h"
#include "RatioText.h"
#include "TApplication.h"
#include "TBusyCursor.h"

#include <QByteArray>
#include <QFile>

#include <string>

TForm1* Form1 = nullptr;

namespace {

// The codec takes the host's 8-bit file names, used unchanged. A text that does not turn into
// bytes and back whole (a lone surrogate, pasted) would name another file than the one shown.
std::string HostFileName(const TEdit* edit)
{
    const QString name = edit->text();
    const QByteArray bytes = QFile::encodeName(name);
    if (QFile::decodeName(bytes) != name) {
        throw EInOutError::InvalidFilename();
    }
    return bytes.toStdString();
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{}

void TForm1::Komprimator(QObject* /*Sender*/)
{
    const std::string source = HostFileName(EditRozbaleny);
    const std::string target = HostFileName(EditSbaleny);
    PackSizes sizes{};
    {
        // Until the file work is done; the normal cursor is back before the ratio shows.
        const TBusyCursor busy;
        sizes = RunLongWork<EStopped>([&](TLongWork& work) { return PackFile(source, target, {.observer = &work}); });
    }
    const std::string ratio = RatioText(sizes.packed, sizes.plain);
    EditProc->setText(QString::fromLatin1(ratio.data(), qsizetype(ratio.size())));
}

void TForm1::Dekomprimator(QObject* /*Sender*/)
{
    const std::string packed = HostFileName(EditSbaleny);
    const std::string target = HostFileName(EditRozbaleny);
    const TBusyCursor busy;
    RunLongWork<EStopped>([&](TLongWork& work) { UnpackFile(packed, target, {.observer = &work}); });
}

void TForm1::Button3Click(QObject* /*Sender*/)
{
    Application->Terminate();
}

void TForm1::NajdiRozbaleny(QObject* /*Sender*/)
{
    if (OpenDialog1->Execute()) {
        EditRozbaleny->setText(OpenDialog1->FileName());
    }
}

void TForm1::NajdiSbaleny(QObject* /*Sender*/)
{
    if (OpenDialog1->Execute()) {
        EditSbaleny->setText(OpenDialog1->FileName());
    }
}
