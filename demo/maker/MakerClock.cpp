/*
 * Reports the song's beat, or a held beat while paused or until the music catches up with a move;
 * seek() and pause() set the hold, and update() ends it.
 */
#include "maker/MakerClock.h"

#include "core/Assert.h"

#include <algorithm>

MakerClock::MakerClock(Song* song) : m_song(song)
{
    ASSERT(song != nullptr);
}

float MakerClock::currentBeat() const
{
    if (m_paused)
        return m_held;
    const float heard = m_song->currentBeat();
    // Right after a move the music heard is still the output latency short of the beat.
    return m_holding ? std::max(heard, m_held) : heard;
}

void MakerClock::update()
{
    if (m_holding && !m_paused && m_song->currentBeat() >= m_held)
        m_holding = false;
}

void MakerClock::seek(float beat)
{
    m_held = std::max(beat, 0.0f);
    m_holding = true;
    if (!m_paused)
        m_song->playFromBeat(m_held);
}

void MakerClock::pause()
{
    if (m_paused)
        return;
    // Read before m_paused is set: after that currentBeat() would return the old m_held instead of
    // the beat shown.
    m_held = currentBeat();
    m_holding = true;
    m_paused = true;
    m_song->stop();
}

void MakerClock::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_song->playFromBeat(m_held);
}
