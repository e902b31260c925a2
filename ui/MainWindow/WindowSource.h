// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where a window finds a window it opens: one given outright, or one the start-up code makes
// the first time it is asked for. Used like a pointer.

#include <functional>
#include <utility>

template <typename Window> class WindowSource {
public:
    WindowSource() = default;

    void set(Window* window) {
        m_source = window ? std::function<Window&()>([window]() -> Window& { return *window; })
                          : std::function<Window&()>();
    }
    void set(std::function<Window&()> source) { m_source = std::move(source); }

    // True when there is a window to open (made or not yet made).
    explicit operator bool() const { return static_cast<bool>(m_source); }
    // The window, made now if it does not exist yet.
    Window* operator->() const { return &m_source(); }
    Window& operator*() const { return m_source(); }

private:
    std::function<Window&()> m_source;
};
