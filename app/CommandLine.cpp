#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>

#include "app/CommandLineMessage.h"
#include "packaging/Identity.h"

namespace kvirl {

namespace {

// The program's own options. Qt's options are words after a single dash, so the parser takes
// those as long options too.
void Describe(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(identity::kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
}

// The words a Windows user asks a program's usage with: Qt's parser takes -? there, not /?.
QString AsQtOption(const QString& argument) {
#if defined(Q_OS_WIN)
    if (argument == QLatin1String("/?")) return QStringLiteral("-?");
#endif
    return argument;
}

[[noreturn]] void Refuse(const QString& why) {
    ShowCommandLineMessage(
        QString::fromUtf8(identity::kApplicationName) + QStringLiteral(": ") + why + u'\n',
        CommandLineMessage::Refusal);
    std::exit(EXIT_FAILURE);
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << AsQtOption(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    Describe(parser);
    // Qt's own options and anything unknown are looked at later, by RefuseOtherArguments.
    static_cast<void>(parser.parse(arguments));
    if (parser.isSet(QStringLiteral("version"))) {
        ShowCommandLineMessage(
            QStringLiteral("%1 %2\n").arg(QString::fromUtf8(identity::kApplicationName),
                                          QString::fromUtf8(identity::kVersion)),
            CommandLineMessage::Answer);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        // The usage names the program as it was called, which Qt reads from the application
        // object.
        const QCoreApplication application(argc, argv);
        ShowCommandLineMessage(parser.helpText(), CommandLineMessage::Answer);
        return EXIT_SUCCESS;
    }
    return std::nullopt;
}

void RefuseOtherArguments(const QCoreApplication& application, int acceptedArguments) {
    QCommandLineParser parser;
    Describe(parser);
    // Refused in the words of Qt's parser, which also translates them.
    if (!parser.parse(application.arguments())) Refuse(parser.errorText());
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > acceptedArguments) {
        Refuse(QStringLiteral("Unexpected argument '%1'.").arg(arguments.at(acceptedArguments)));
    }
}

}  // namespace kvirl
