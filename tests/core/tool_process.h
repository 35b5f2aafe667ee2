#pragma once
// Running quarnel-sld of the build tree as a separate process, from the
// program folder next to the test's own folder, with its standard output and
// error caught in files of a work folder.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The arguments as one line, for a test's trace.
inline std::string arguments_text(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += a + " ";
    return text;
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

// The tool as a child process whose standard input and output are pipes that
// stay open until closed here, for what it writes while its input goes on.
class ToolPipe {
public:
    explicit ToolPipe(const std::vector<std::string>& args) {
        int to_child[2];
        int from_child[2];
        if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
        const std::string program = quarnel_sld_path().string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_child[0], STDIN_FILENO);
            ::dup2(from_child[1], STDOUT_FILENO);
            for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
    }
    ToolPipe(const ToolPipe&) = delete;
    ToolPipe& operator=(const ToolPipe&) = delete;
    ~ToolPipe() {
        close_input();
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0 && input_ >= 0; }

    void write(const std::string& text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t count = ::write(input_, text.data() + done, text.size() - done);
            if (count <= 0) return;
            done += static_cast<std::size_t>(count);
        }
    }

    void close_input() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

    // What the tool wrote up to and including its next '\n', or what it wrote
    // before timeout_ms passed without output or before it closed its output.
    std::string read_line(int timeout_ms) {
        std::string line;
        char c = 0;
        while (line.empty() || line.back() != '\n') {
            pollfd ready{.fd = output_, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, timeout_ms) != 1 || ::read(output_, &c, 1) != 1) break;
            line += c;
        }
        return line;
    }

    // The exit status after the input was closed, or -1.
    int wait() {
        close_input();
        int raw = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &raw, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};
