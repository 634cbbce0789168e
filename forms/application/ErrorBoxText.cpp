#include "ErrorBoxText.h"

#include "CodePage.h"

QString ErrorBoxText(std::string_view message)
{
    QString text = DecodeCp1250(QByteArrayView(message.data(), qsizetype(message.size())));
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        text.append(QLatin1Char('.'));
    }
    return text;
}
