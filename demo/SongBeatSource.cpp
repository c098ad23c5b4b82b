#include "SongBeatSource.h"

#include "app/Assert.h"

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
    m_song->update(kUpdateMilliseconds);
}
