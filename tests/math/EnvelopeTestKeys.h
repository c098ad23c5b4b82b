/*
 * Fills envelope keys field by field and collects them in a reference-counted envelope, so a test
 * can state a whole curve in one expression.
 */
#pragma once

#include "math/Envelope.h"
#include "core/RefPtr.h"

#include <initializer_list>

// Shorthand for building envelopes in tests.
inline EnvelopeKey makeKey(float time, float value, int32_t span, float tension = 0.f, float continuity = 0.f,
                           float bias = 0.f, float p0 = 0.f, float p1 = 0.f, float p2 = 0.f, float p3 = 0.f)
{
    EnvelopeKey k;
    k.m_time = time;
    k.m_value = value;
    k.m_spantype = span;
    k.m_tension = tension;
    k.m_continuity = continuity;
    k.m_bias = bias;
    k.m_params[0] = p0;
    k.m_params[1] = p1;
    k.m_params[2] = p2;
    k.m_params[3] = p3;
    return k;
}

// Keys go to addKey in list order; an empty list gives an envelope with its behaviors set but no
// keys. The returned RefPtr keeps it alive.
inline RefPtr<Envelope> makeEnvelope(std::initializer_list<EnvelopeKey> keys, int32_t pre = Envelope::BEH_CONSTANT,
                                     int32_t post = Envelope::BEH_CONSTANT)
{
    RefPtr<Envelope> e = new Envelope();
    for (const EnvelopeKey& k : keys)
        e->addKey(k);
    e->setPreBehavior(pre);
    e->setPostBehavior(post);
    return e;
}
