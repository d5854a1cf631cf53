#pragma once

#include "data/app_database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik::testing {

// A temporary application-support folder and the database file inside it.
class DatabaseFolder {
public:
    QString path() const { return m_dir.path(); }
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("brenvik.sqlite")); }
    std::string fileUtf8() const { return file().toStdString(); }

    std::unique_ptr<AppDatabase> open() const { return std::make_unique<AppDatabase>(openAppDatabase(path())); }

    // A separate plain connection to look at or prepare the file, beside the program's.
    SQLite::Database raw(int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) const
    {
        return SQLite::Database(fileUtf8(), flags);
    }

    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QByteArray& content) const
    {
        QFile f(file());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(content);
        }
    }

private:
    QTemporaryDir m_dir;
};

// A folder path that can never be created: it lies under a plain file.
class UncreatableFolder {
public:
    UncreatableFolder()
    {
        QFile blocker(m_dir.filePath(QStringLiteral("occupied")));
        if (blocker.open(QIODevice::WriteOnly)) {
            blocker.close();
        }
    }
    QString path() const { return m_dir.filePath(QStringLiteral("occupied/brenvik")); }

private:
    QTemporaryDir m_dir;
};

inline int userVersion(SQLite::Database& db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

// One text column of every row of a query.
inline QStringList column(SQLite::Database& db, const std::string& sql)
{
    QStringList values;
    SQLite::Statement query(db, sql);
    while (query.executeStep()) {
        values << QString::fromStdString(query.getColumn(0).getString());
    }
    return values;
}

} // namespace brenvik::testing
