#pragma once
#include <QString>
#include <cstdint>

namespace korvane {

// Where unit records go: an SQLite file (the default, nothing to set up) or one PostgreSQL
// server for a floor of stands. No password field on purpose: libpq finds one itself (its
// password file or environment) or the server trusts the Unix socket's peer.
struct DatabaseSettings {
    QString Driver = QStringLiteral("sqlite");       // "sqlite" or "postgresql"
    QString Path = QStringLiteral("results.sqlite"); // relative to the program folder
    QString Host;                                    // empty: libpq's default; a "/..." path: socket folder
    uint16_t Port = 5432;
    QString Name = QStringLiteral("korvane");
    QString User; // empty: libpq's default (the login name)
    // libpq's sslmode word; "verify-full" checks the server's certificate and name. A Unix socket
    // never uses TLS, whatever it says.
    QString SslMode = QStringLiteral("prefer");

    // Typed names lose the spaces around them; an empty file name means the default file.
    void tidy() {
        for (QString *text : {&Path, &Host, &Name, &User})
            *text = text->trimmed();
        if (Path.isEmpty()) Path = DatabaseSettings{}.Path;
    }

    bool isPostgres() const { return Driver.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0; }
};

} // namespace korvane
