// The scenario harness: the real game, headless, driven like a player's session.
#pragma once
