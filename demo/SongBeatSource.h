#pragma once

#include "BeatSource.h"
#include "Song.h"

#include "core/RefPtr.h"

// Live playback: the beat the listener hears now.
class SongBeatSource : public BeatSource
{
public:
    // How much audio the frame's step asks the song to have ready.
    static constexpr int kUpdateMilliseconds = 200;

    explicit SongBeatSource(Song* song);

    float currentBeat() const override;
    void update() override;

    Song* song() const { return m_song.get(); }

private:
    RefPtr<Song> m_song;
};
