#pragma once

// The busy pointer while a long step runs: set on construction, restored on destruction, so every
// early return and every exception gives the ordinary pointer back. Guards nest.
class Zel_BusyPointer {
public:
    explicit Zel_BusyPointer(bool on = true);
    ~Zel_BusyPointer();
    Zel_BusyPointer(const Zel_BusyPointer&) = delete;
    Zel_BusyPointer& operator=(const Zel_BusyPointer&) = delete;

private:
    bool m_on;
};

// The ordinary pointer for as long as it lives, when a busy pointer is up: a question asked in
// the middle of a long step waits for the user, and the pointer must say so. Does nothing when
// no busy pointer is up.
class Zel_ReadyPointer {
public:
    Zel_ReadyPointer();
    ~Zel_ReadyPointer();
    Zel_ReadyPointer(const Zel_ReadyPointer&) = delete;
    Zel_ReadyPointer& operator=(const Zel_ReadyPointer&) = delete;

private:
    bool m_on;
};
