#pragma once
// Running quarnel-sld of the build tree as a separate process, from the
// program folder next to the test's own folder, with its standard output and
// error caught in files of a work folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::filesystem::path quarnel_sld_path() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "program" / "quarnel-sld";
}

inline std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the tool with the arguments (each passed as one word); `stdin_text`,
// when given, is its standard input; `stdout_target`, when given, is where the
// shell sends its standard output instead of the work folder's file.
inline ToolRun run_quarnel_sld(const std::vector<std::string>& args, const std::filesystem::path& work,
                               const std::string* stdin_text = nullptr, const std::string& stdout_target = "") {
    std::filesystem::create_directories(work);
    std::string command = "'" + quarnel_sld_path().string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    if (stdin_text) {
        write_text_file(work / "stdin", *stdin_text);
        command += " <'" + (work / "stdin").string() + "'";
    }
    const std::string out = stdout_target.empty() ? "'" + (work / "out").string() + "'" : stdout_target;
    command += " >" + out + " 2>'" + (work / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_text_file(work / "out");
    r.err = read_text_file(work / "err");
    std::filesystem::remove(work / "out");
    return r;
}
