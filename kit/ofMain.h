// Everything of the kit that the program's classes use.
#pragma once
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofPoint.h"
#include "ofRectangle.h"
#include "ofUtils.h"
