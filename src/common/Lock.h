// The installer lock file: three independent one-byte record locks (slots) in
// /tmp/vmz-installer.lock. Slot 0: the one running installer; slot 1: the status server;
// slot 2: each access to the shared-memory status record.
#pragma once

class Lock {
public:
    enum { SLOT_INSTALLER = 0, SLOT_STATUS_SERVER = 1, SLOT_STATUS_RECORD = 2 };

    static const char* const path;

    // Takes the slot, waiting for other processes when asked; raises error when it cannot,
    // and err_lock_locked when another process holds it and we do not wait.
    Lock(int slot, bool wait);
    // Releases the slot unless unlock() did already; failures are logged, never thrown.
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Releases the slot now, raising error on failure; the destruction then does nothing.
    void unlock();

    // The process id of another process holding the slot, 0 when none does.
    static int holder(int slot);

    int slot;

private:
    bool released = false;
};
