#pragma once
// A plain HTTP/1.1 client over QTcpSocket for the server tests: the bytes exactly as written,
// every wait bounded.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace korvane::test {

struct HttpAnswer {
    int status = 0;
    QByteArray head, body;
    QByteArray header(const char *name) const {
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(QByteArray(name).toLower() + ':'))
                return line.mid(line.indexOf(':') + 1).trimmed();
        return {};
    }
};

// Reads until the server closes, a minute at most: each request says "Connection: close".
inline HttpAnswer answerOn(QTcpSocket &s) {
    QByteArray all;
    for (int i = 0; i < 600 && s.state() == QAbstractSocket::ConnectedState; ++i) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    all += s.readAll();
    HttpAnswer a;
    const qsizetype split = all.indexOf("\r\n\r\n");
    a.head = all.left(split);
    a.body = split < 0 ? QByteArray() : all.mid(split + 4);
    a.status = all.mid(9, 3).toInt();
    return a;
}

// Connects and sends the bytes, flushed, for answerOn to read later.
inline void send(QTcpSocket &s, quint16 port, const QByteArray &request) {
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s.waitForConnected(30000));
    s.write(request);
    EXPECT_TRUE(s.waitForBytesWritten(30000));
}

inline HttpAnswer exchange(quint16 port, const QByteArray &request) {
    QTcpSocket s;
    send(s, port, request);
    return answerOn(s);
}

inline QByteArray get(const char *method, const QString &target, const char *host = "127.0.0.1",
                      const QByteArray &extra = {}) {
    return QByteArray(method) + ' ' + target.toUtf8() + " HTTP/1.1\r\nHost: " + host +
           "\r\nConnection: close\r\n" + extra + "\r\n";
}

// Waits, bounded, until the server has closed the socket.
inline bool closedByServer(QTcpSocket &s) {
    for (int i = 0; i < 600 && s.state() == QAbstractSocket::ConnectedState; ++i) {
        s.waitForReadyRead(100);
        s.readAll();
    }
    return s.state() != QAbstractSocket::ConnectedState;
}

} // namespace korvane::test
