// Shared ownership as the editors expect it: a new object holds one reference, remember()
// adds one, forget() drops one and deletes the object when none is left.
#pragma once

#include <atomic>

class CReferenceCounter {
public:
    CReferenceCounter() { living().fetch_add(1, std::memory_order_relaxed); }
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() { living().fetch_sub(1, std::memory_order_relaxed); }

    // Views and bitmaps alive in this module: what an editor's open and close must balance.
    static int liveObjects() { return living().load(std::memory_order_relaxed); }

    void remember() { references.fetch_add(1, std::memory_order_relaxed); }
    void forget()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int getNbReference() const { return references.load(std::memory_order_relaxed); }

private:
    static std::atomic<int>& living()
    {
        static std::atomic<int> count{0};
        return count;
    }
    std::atomic<int> references{1};
};
