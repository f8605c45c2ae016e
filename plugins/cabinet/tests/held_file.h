// A file whose next open waits for the test: slowness made a fact of the fixture, where the
// size of a file only makes a read slow when it is not in the cache and the machine is busy.
//
// The test takes a write lease on the file. Whoever opens it next (the plug-in's loader) is
// held inside open() by the kernel until the test lets the lease go, and the test sees that
// it is held: the lease's pending break. Meanwhile the test counts what other threads do.
#pragma once

#include "testing/audio_thread.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace drelk_test {

class HeldFile {
public:
    explicit HeldFile(const std::string& path)
    {
        // The kernel tells a lease's holder of an opener by a signal; the test polls instead.
        std::signal(SIGIO, SIG_IGN);
        fd = open(path.c_str(), O_RDONLY);
        holding = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~HeldFile()
    {
        release();
        if (fd >= 0)
            close(fd);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // False where the kernel refuses leases (the file must be ours and open nowhere else).
    bool held() const { return holding; }

    // Whether someone is held in an open of the file right now.
    bool openerWaiting() const { return holding && fcntl(fd, F_GETLEASE) != F_WRLCK; }

    // Waits until someone is held in an open of the file; false if no one came.
    bool awaitOpener() const
    {
        const auto giveUp = mirox::testing::Clock::now() + mirox::testing::kGiveUp;
        while (!openerWaiting()) {
            if (!holding || mirox::testing::Clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    }

    // Lets the opener through, and every later open.
    void release()
    {
        if (holding)
            fcntl(fd, F_SETLEASE, F_UNLCK);
        holding = false;
    }

private:
    int fd = -1;
    bool holding = false;
};

} // namespace drelk_test
