// A second process for the database tests: another program of the suite
// that has a database file open exclusively. Opens the file exclusively,
// says "locked", holds the lock until a line arrives on stdin, closes the
// file and says "released".
//
//   qv_db_locker <path> <password>
//
// Exit code 0 after the release, 1 when the open failed, 2 on bad usage.

#include "platform/sqlcipher/SqlCipherEngine.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <path> <password>\n", argv[0]);
        return 2;
    }
    qv::platform::SqlCipherEngine engine;
    qv::db::DatabasePtr db;
    try {
        db = engine.openDatabase(QString::fromLocal8Bit(argv[1]), true, false,
                                 QStringLiteral(";pwd=") + QString::fromLocal8Bit(argv[2]));
    } catch (const qv::db::DbError& e) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(e.description()));
        return 1;
    }
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    db->close();
    std::cout << "released" << std::endl;
    return 0;
}
