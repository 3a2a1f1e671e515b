#pragma once

// Everything a component usually needs from the engine core.
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Host.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/NodeLookup.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"
