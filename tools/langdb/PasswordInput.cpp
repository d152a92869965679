/*
 * Reads a new password from standard input. At a terminal it prompts twice on standard error with
 * echo switched off; from a pipe or a file it takes one line. Prompts go to standard error so that
 * standard output stays free for the tool's results.
 */
#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace qv::langdb {

namespace {

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Drops the '\r' of a CRLF line, so a file with Windows line ends gives the same password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// One line typed at the terminal with echo switched off for it.
std::optional<QString> askHidden(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios saved{};
    // Without terminal settings (standard input redirected), the line is read without touching
    // echo.
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        // TCSAFLUSH also discards any input typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    auto line = readLine();
    if (haveTerminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the line break is printed here.
    std::fputs("\n", stderr);
    return line;
}

}  // namespace

std::optional<QString> readNewPasswordFromStdin()
{
    if (!isatty(STDIN_FILENO))
        return readLine();
    const auto first = askHidden("New password: ");
    if (!first)
        return std::nullopt;
    const auto second = askHidden("Repeat the new password: ");
    // Compares the optionals, so end of input at the second prompt also counts as a mismatch.
    if (second != first) {
        std::fputs("The two entries differ.\n", stderr);
        return std::nullopt;
    }
    return first;
}

}  // namespace qv::langdb
