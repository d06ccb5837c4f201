// Pages with the player added, read once and shared between answers within a budget.
//
// A page is read whole, held only while an answer sends it, and shared while the file is
// unchanged: however many clients ask for a large page and read nothing, it is read and held
// once. Together the pages held stay within the budget. Used from the server's one I/O thread
// only (or, once it has ended, from the thread that closes what is left).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TPreparedPages {
public:
    using TPage = std::shared_ptr<const std::string>;
    // A page as read from disk, to the page as served.
    using TPrepare = std::function<std::string(const std::string&)>;

    TPreparedPages(std::size_t budget, TPrepare prepare);

    enum class TOutcome { Ready, OverBudget, Unreadable };
    struct TResult {
        TOutcome outcome = TOutcome::Unreadable;
        TPage page; // for Ready
    };

    // The page at `file`, open as `fd` with the status `info`, as served: the one an answer
    // holds already when the file is the same (same inode, size and times), else read from
    // `fd` and prepared, unless the pages held would then pass the budget (OverBudget).
    TResult Get(const std::string& file, int fd, const struct stat& info);

private:
    struct TEntry {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;
        std::weak_ptr<const std::string> page;
    };

    const std::size_t budget_;
    const TPrepare prepare_;
    // Shared with every page's deleter, which may run after this store has gone.
    const std::shared_ptr<std::size_t> held_ = std::make_shared<std::size_t>(0);
    std::map<std::string, TEntry> pages_;
};
