/*
 * Gives a test a directory that lives as long as its TempDir object: the constructor creates it,
 * operator/ builds paths inside it, and the destructor removes the whole tree. The file helpers
 * work in binary, so CR LF and bytes that are not valid UTF-8 come back as written.
 */
#pragma once
// Small helpers for tests that work on real directories: a private temporary directory and whole-file
// reads and writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace qf::charsets::test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-charsets-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; `pattern` then
        // holds the real name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        // With an error code remove_all reports failure without throwing, which would end the
        // program in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names in a directory (not recursive), hidden ones included.
inline std::set<std::string> names(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

inline mode_t mode(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type bits: 0100644 becomes 0644.
    return st.st_mode & 07777;
}

}  // namespace qf::charsets::test
