/*
 * Forwards beat reads and updates to one shared song.
 */
#include "SongBeatSource.h"

#include "core/Assert.h"

SongBeatSource::SongBeatSource(Song* song) : m_song(song)
{
    ASSERT(song != nullptr);
}

float SongBeatSource::currentBeat() const
{
    return m_song->currentBeat();
}

void SongBeatSource::update()
{
    // The frame loop reads currentBeat() before this.
    m_song->update(kUpdateMilliseconds);
}
