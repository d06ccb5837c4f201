// The shared pages prepared for answers, read again when the file changes, kept within budget.

#include "preparedpages.h"

#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool readWhole(int fd, std::string& bytes)
{
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // a file cut short since its size was taken
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TPreparedPages::TPreparedPages(std::size_t budget, TPrepare prepare) : budget_(budget), prepare_(std::move(prepare)) {}

TPreparedPages::TResult TPreparedPages::Get(const std::string& file, int fd, const struct stat& info)
{
    const auto found = pages_.find(file);
    if (found != pages_.end()) {
        const TEntry& entry = found->second;
        if (entry.device == info.st_dev && entry.inode == info.st_ino && entry.size == info.st_size &&
            sameTime(entry.modified, info.st_mtim) && sameTime(entry.changed, info.st_ctim))
            if (TPage page = entry.page.lock())
                return {TOutcome::Ready, std::move(page)};
    }

    const auto size = static_cast<std::size_t>(info.st_size);
    if (*held_ + size > budget_)
        return {TOutcome::OverBudget, nullptr};
    std::string bytes(size, '\0');
    if (!readWhole(fd, bytes))
        return {TOutcome::Unreadable, nullptr};
    auto served = std::make_unique<std::string>(prepare_(bytes));
    bytes = std::string();
    const std::size_t taken = served->size();
    if (*held_ + taken > budget_)
        return {TOutcome::OverBudget, nullptr};

    *held_ += taken;
    TPage page(served.release(), [held = held_, taken](const std::string* gone) {
        *held -= taken;
        delete gone;
    });
    // Pages no answer holds any more are forgotten, so that the table stays as small as the
    // pages under way.
    for (auto it = pages_.begin(); it != pages_.end();)
        it = it->second.page.expired() ? pages_.erase(it) : std::next(it);
    pages_[file] = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, page};
    return {TOutcome::Ready, std::move(page)};
}
