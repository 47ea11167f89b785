/* Resource numbers of the generator's own program file. */
#ifndef TIVOLDA_RESOURCE_IDS_H
#define TIVOLDA_RESOURCE_IDS_H

#define IDI_GENERATOR 101 /* window icon */
#define IDR_BANNER 201    /* 270x140 GIF shown in the banner picture box */

#endif
