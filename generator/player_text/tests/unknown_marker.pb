EnableExplicit
;@skin
; a skin line
;@end
;@skni
End
