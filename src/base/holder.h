#pragma once

#include <QObject>

#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace brenvik {

// A piece of application state that screens watch: it says changed() whenever
// what it holds is replaced.
class Holder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A holder of one plain value.
template <typename T>
class ValueHolder : public Holder {
public:
    explicit ValueHolder(T initial = T {}) : m_value(std::move(initial)) {}

    const T& value() const { return m_value; }

    void set(T value)
    {
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};

// The state of an asynchronous holder: loading, data or error. A holder that
// runs its work again keeps its data or error meanwhile, marked as refreshing,
// so screens go on showing it; loading means there is nothing to show yet.
template <typename T>
class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_state = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue v;
        v.m_state = std::move(error);
        return v;
    }

    // The same data or error, marked as being worked out again.
    AsyncValue refreshing() const
    {
        AsyncValue v = *this;
        v.m_refreshing = !isLoading();
        return v;
    }

    bool isLoading() const { return std::holds_alternative<std::monostate>(m_state); }
    bool isRefreshing() const { return m_refreshing; }
    bool hasData() const { return std::holds_alternative<T>(m_state); }
    bool hasError() const { return std::holds_alternative<std::exception_ptr>(m_state); }

    const T& value() const { return std::get<T>(m_state); }
    const T* valueOrNull() const { return std::get_if<T>(&m_state); }
    std::exception_ptr error() const { return hasError() ? std::get<std::exception_ptr>(m_state) : nullptr; }

private:
    AsyncValue() = default;
    std::variant<std::monostate, T, std::exception_ptr> m_state;
    bool m_refreshing = false;
};

template <typename T>
class AsyncHolder : public Holder {
public:
    const AsyncValue<T>& state() const { return m_state; }

    void setState(AsyncValue<T> state)
    {
        m_state = std::move(state);
        emit changed();
    }

private:
    AsyncValue<T> m_state = AsyncValue<T>::loading();
};

} // namespace brenvik
